#pragma once

#include "common/platform/WindowsProgram.h"

#include <QObject>
#include <QProcess>

#include <functional>
#include <memory>

class CWineSplash;

// Wine making a prefix ready for its first program, with a splash meanwhile. Programs asked for in
// the meantime wait for it. One at a time per prefix; UI thread only.
class CWinePrefixPreparation : public QObject {
    Q_OBJECT

public:
    // The preparation of run's prefix under way, or a new one started.
    static CWinePrefixPreparation* For(const WineRun& run);

    // fnDone(bReady) runs once Wine has finished.
    void WhenDone(std::function<void(bool bReady)> fnDone);

private:
    explicit CWinePrefixPreparation(const WineRun& run);
    void OnFinished(bool bReady);

    const QString m_strPrefix;
    QProcess m_process;
    std::unique_ptr<CWineSplash> m_pSplash;
    QList<std::function<void(bool)>> m_waiting;
};
