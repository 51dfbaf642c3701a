#pragma once

#include "common/sign/PackageStatement.h"
#include "server/publish/PublishContext.h"
#include "server/publish/PublishPlan.h"

#include <QString>

// When the context has a key: files/<strAddress>.minisig for the package strPackage (the file that
// will lie there), whose trusted comment states what the package is, in the plan. Without a key
// nothing; false with the plan's error set when the package cannot be signed.
bool SignIntoPlan(const PublishContext& context, const QString& strPackage,
                  const QString& strAddress, PackageStatement statement, PublishPlan& plan);
