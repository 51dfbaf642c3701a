#pragma once

#include <QString>

#include <optional>

class QWidget;

// Start-up after an update: the report is due exactly when "old" of section "jovraver" is 1. The
// flag is cleared then, before anything is shown, so the report comes at most once. The sentence
// is given only when "version" differs from "oldversion". strAppDir ends with "/".
std::optional<QString> TakeUpgradeMessage(const QString& strAppDir);

// Shows the upgrade report modally when one is due; returns once it is closed.
void ShowUpgradeReport(QWidget* pParent, const QString& strAppDir);
