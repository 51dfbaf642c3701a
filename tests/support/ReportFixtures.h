#pragma once

#include "common/net/ReportConnection.h"

// The identity every report test sends: MAC 00 1A 2B 0C 4D 5E, which reads "0-1a-2b-c-4d-5e", and
// an IP of 11 characters, 10.20.30.40.
ReportIdentitySource FixedIdentity();

// A report server on 127.0.0.1 at nPort, with 10 s to connect.
ReportServerSettings LocalReportServer(quint16 nPort, int nReceiveTimeoutSeconds = 10);
