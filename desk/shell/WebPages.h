#pragma once

#include "desk/settings/DeskSettings.h"

#include <QString>

// Pages of the web hosts that the desktop opens in the user's browser.
QString ProductRootPage(const CDeskSettings& settings);
QString ProductSitePage(const CDeskSettings& settings);
QString TutorialPage(const CDeskSettings& settings);
QString ForumPage(const CDeskSettings& settings);
