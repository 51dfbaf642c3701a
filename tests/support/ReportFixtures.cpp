/*
 * Supplies the fixed sender identity and the local server settings that report tests use.
 */
#include "tests/support/ReportFixtures.h"

using namespace Qt::StringLiterals;

ReportIdentitySource FixedIdentity() {
    // The length is given because the first byte is zero, where a C string would end.
    return {[] { return QByteArray("\x00\x1a\x2b\x0c\x4d\x5e", 6); },
            [] { return u"10.20.30.40"_s; }};
}

ReportServerSettings LocalReportServer(quint16 nPort, int nReceiveTimeoutSeconds) {
    ReportServerSettings settings;
    settings.nPort = nPort;
    settings.nConnectTimeoutSeconds = 10;
    settings.nReceiveTimeoutSeconds = nReceiveTimeoutSeconds;
    return settings;
}
