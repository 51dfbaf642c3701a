/*
 * Overrides one environment variable for the lifetime of an object.
 */
#include "tests/support/ScopedEnvironment.h"

CScopedEnvironment::CScopedEnvironment(const char* pszName, const QString& strValue)
    : m_name(pszName) {
    // A variable that was set but empty is restored as empty, not unset.
    if (qEnvironmentVariableIsSet(pszName))
        m_oldValue = qgetenv(pszName);
    if (strValue.isNull())
        qunsetenv(pszName);
    else
        qputenv(pszName, strValue.toUtf8());
}

CScopedEnvironment::~CScopedEnvironment() {
    if (m_oldValue)
        qputenv(m_name.constData(), *m_oldValue);
    else
        qunsetenv(m_name.constData());
}
