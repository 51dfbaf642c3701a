#pragma once

#include "common/platform/WindowsProgram.h"

#include <QObject>

#include <functional>
#include <memory>

class CWineSplash;

// Wine making a prefix ready for programs, with a splash meanwhile: its first start in the prefix
// when it has none yet, then the font names of the desktop's own prefix when they are not applied.
// Programs asked for in the meantime wait for it. One at a time per prefix; UI thread only.
class CWinePrefixPreparation : public QObject {
    Q_OBJECT

public:
    // Whether run's prefix needs a preparation. baFonts: the registry file of font names that the
    // prefix must have applied, empty for a prefix whose fonts are the player's.
    static bool IsNeeded(const WineRun& run, const QByteArray& baFonts);

    // The preparation of run's prefix under way, or a new one started.
    static CWinePrefixPreparation* For(const WineRun& run, const QByteArray& baFonts);

    // fnDone(bReady) runs once Wine has finished.
    void WhenDone(std::function<void(bool bReady)> fnDone);

private:
    CWinePrefixPreparation(const WineRun& run, const QByteArray& baFonts);
    void Run(const QStringList& args, bool bFirstRun);
    void OnStepFinished(bool bDone);
    void ApplyFonts();
    void OnFinished(bool bReady);

    const WineRun m_run;
    const QByteArray m_baFonts;
    bool m_bApplyingFonts = false;
    std::unique_ptr<CWineSplash> m_pSplash;
    QList<std::function<void(bool)>> m_waiting;
};
