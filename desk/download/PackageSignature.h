#pragma once

#include "common/sign/SignatureCheck.h"

#include <QString>

// The detached signature is published beside the package: its path with ".minisig" added.
QString SignatureAddress(const QString& strPackageUrl);

// Why a package was refused, in words for the user; empty for a valid signature.
QString SignatureFailure(SignatureCheck eCheck);
