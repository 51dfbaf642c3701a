#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Sets an environment variable for one test, or unsets it for a null value, and puts the old value
// back afterwards.
class CScopedEnvironment {
public:
    CScopedEnvironment(const char* pszName, const QString& strValue);
    ~CScopedEnvironment();
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

private:
    QByteArray m_name;
    std::optional<QByteArray> m_oldValue;
};
