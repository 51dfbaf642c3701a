#pragma once

class QObject;

// The handlers of an object that are on the stack. A handler that runs a nested event loop (a
// menu's or a dialog's exec) may see its object retired meanwhile, by a catalog rebuild for
// instance, and a deleteLater called inside that loop is carried out there, under the handler. A
// retired object is deleted once no handler of its own, nor of an inner object it deletes with
// itself, is running, whatever loop runs then.
class CHandlerDepth {
public:
    explicit CHandlerDepth(QObject& owner) : m_owner(owner) {}
    CHandlerDepth(const CHandlerDepth&) = delete;
    CHandlerDepth& operator=(const CHandlerDepth&) = delete;

    // The outer object counts this one's handlers as its own: it deletes this one with itself.
    void SetOuter(CHandlerDepth* pOuter) { m_pOuter = pOuter; }

    // Deleted later, once no handler runs.
    void Retire();
    bool IsRetired() const { return m_bRetired; }
    bool IsBusy() const { return m_nDepth > 0; }

    // Held by a handler for as long as it runs.
    class CScope {
    public:
        explicit CScope(CHandlerDepth& depth);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CHandlerDepth& m_depth;
    };

private:
    void Enter();
    void Leave();

    QObject& m_owner;
    CHandlerDepth* m_pOuter = nullptr;
    int m_nDepth = 0;
    bool m_bRetired = false;
};
