#include "desk/catalog/view/HandlerDepth.h"

#include <QObject>

void CHandlerDepth::Retire() {
    m_bRetired = true;
    if (m_nDepth == 0)
        m_owner.deleteLater();
}

void CHandlerDepth::Enter() {
    ++m_nDepth;
    if (m_pOuter)
        m_pOuter->Enter();
}

void CHandlerDepth::Leave() {
    if (--m_nDepth == 0 && m_bRetired)
        m_owner.deleteLater();
    if (m_pOuter)
        m_pOuter->Leave();
}

CHandlerDepth::CScope::CScope(CHandlerDepth& depth) : m_depth(depth) {
    m_depth.Enter();
}

CHandlerDepth::CScope::~CScope() {
    m_depth.Leave();
}
