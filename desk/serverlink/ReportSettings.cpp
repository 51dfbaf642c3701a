/*
 * Copies the server fields of the desktop settings into the structure a ReportConnection is built
 * from, with the port converted to 16 bits and the other values unchanged.
 */
#include "desk/serverlink/ReportSettings.h"

ReportServerSettings ReportServerSettingsOf(const CDeskSettings& settings) {
    ReportServerSettings server;
    server.strAddress = settings.m_strServerAddress;
    server.nPort = quint16(settings.m_nServerPort);
    server.nConnectTimeoutSeconds = settings.m_nConnectTimeout;
    server.nReceiveTimeoutSeconds = settings.m_nReceiveTimeout;
    server.nReplyQuietMs = settings.m_nReplyQuietMs;
    server.strCodePage = settings.m_strCodePage;
    return server;
}
