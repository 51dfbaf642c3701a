#pragma once

#include <QString>

// The problems the feedback dialog offers, in the order of its boxes.
struct CFeedbackChoice {
    bool m_bCannotRun = false;
    bool m_bNeedsUpdate = false;
    bool m_bVirusAlarm = false;
};

// The ticked problems' phrases joined by a full-width comma; empty when none is ticked.
QString BuildFeedbackText(const CFeedbackChoice& choice);
