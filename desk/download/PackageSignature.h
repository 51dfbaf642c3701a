#pragma once

#include "common/sign/SignatureCheck.h"

#include <QString>

// Why a package was refused, in words for the user; empty for a valid signature.
QString SignatureFailure(SignatureCheck eCheck);
