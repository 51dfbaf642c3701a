#pragma once

#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/CShowView.h"

#include <QStringList>

#include <functional>
#include <type_traits>

// Every request a tile or a view emits, one line each ("run 77", "delete 2", …), followed by
// " | " and a note taken when it arrived, when fnNote is given.
template <typename TSource>
void LogRequests(TSource* pSource, QStringList& log, std::function<QString()> fnNote = {}) {
    const auto add = [&log, fnNote](const QString& strLine) {
        log.append(fnNote ? strLine + QStringLiteral(" | ") + fnNote() : strLine);
    };
    QObject::connect(pSource, &TSource::RunRequested, [add](const CGameTool& entry) {
        add(QStringLiteral("run %1").arg(entry.m_nId));
    });
    QObject::connect(pSource, &TSource::DeleteRequested,
                     [add](int nId) { add(QStringLiteral("delete %1").arg(nId)); });
    QObject::connect(pSource, &TSource::ProgramPathRequested, [add](const CGameTool& entry) {
        add(QStringLiteral("path %1").arg(entry.m_nId));
    });
    QObject::connect(pSource, &TSource::FeedbackRequested, [add](const CFeedbackSubject& subject) {
        add(QStringLiteral("feedback %1 %2").arg(subject.m_nGameId).arg(subject.m_nEntryId));
    });
    if constexpr (std::is_same_v<TSource, CShowBox>) {
        QObject::connect(pSource, &CShowBox::Selected,
                         [add](int nId) { add(QStringLiteral("select %1").arg(nId)); });
        QObject::connect(pSource, &CShowBox::OpenGameRequested,
                         [add](int nId) { add(QStringLiteral("open %1").arg(nId)); });
    } else {
        QObject::connect(pSource, &CShowView::GameOpened,
                         [add] { add(QStringLiteral("game opened")); });
        QObject::connect(pSource, &CShowView::CaptionRequested,
                         [add](int nKind) { add(QStringLiteral("caption %1").arg(nKind)); });
    }
}
