#pragma once

#include <windows.h>

#include <oleacc.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// What assistive technology reads of the window's controls, through Active Accessibility. A
// control answers WM_GETOBJECT for OBJID_CLIENT with one of these, through AnswerGetObject.

// The common part of the two kinds below: reference counting, IDispatch (which no client of
// ours uses), the check that a call is about the object itself (it has no children), and
// the disconnect that leaves a client holding the object after the window is gone with
// errors instead of a dangling window.
class AccessibleBase : public IAccessible {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *,
                                     EXCEPINFO *, UINT *) override;

    // The window is going: every later call fails as disconnected.
    void Disconnect() { window_ = nullptr; }

protected:
    explicit AccessibleBase(HWND window)
        : window_(window) {}
    virtual ~AccessibleBase() = default;

    // S_OK when `child` names the object itself and its window is still there.
    HRESULT CheckSelf(const VARIANT &child) const;
    // Asks the object that other interfaces than these three come from, if any.
    virtual HRESULT QueryOther(REFIID, void **object) {
        *object = nullptr;
        return E_NOINTERFACE;
    }

    HWND window_;

private:
    std::atomic<ULONG> references_{1};
};

// One on-screen key: a push button named by what it types, or for a toggle key a check
// button, checked while its toggle is on. Its default action presses it as a click does,
// after the call has returned (a client must not wait for the handlers to run).
class KeyAccessible final : public AccessibleBase {
public:
    struct Source {
        // The key's name and whether its toggle is on, read at each call.
        std::function<std::wstring()> name;
        std::function<bool()> checked;
        bool toggle = false;
        // Posted to the key's window for the default action.
        UINT pressMessage = 0;
        // Whether the key waits for the next keystroke, read at each call.
        std::function<bool()> busy;
        // The key's description, read at each call.
        std::function<std::wstring()> description;
    };

    KeyAccessible(HWND key, Source source);

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *focused) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *selected) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    Source source_;
};

// A system control (an edit box, a radio button) as the system's own proxy shows it, with
// the name, description, role and read-only or checked state that the window's description
// gives it: Windows' proxy and Wine's name an edit box by no label of ours, and Wine's gives
// no role or state of the control's kind. Everything else is the proxy's. An edit box that
// only the program writes but that stands for typing (`typedInto`) is editable, not
// read-only, whatever its style.
class DescribedAccessible final : public AccessibleBase {
public:
    struct Description {
        std::wstring name;
        std::wstring description;
        long role = ROLE_SYSTEM_CLIENT;
        bool typedInto = false;
    };

    // A new description, which the caller tells assistive technology of.
    void SetDescription(std::wstring description) {
        description_.description = std::move(description);
    }

    // Null when the system has no proxy for the window.
    static DescribedAccessible *Create(HWND control, Description description);

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *focused) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *selected) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

protected:
    HRESULT QueryOther(REFIID id, void **object) override;

private:
    DescribedAccessible(HWND control, IAccessible *proxy, Description description);
    ~DescribedAccessible() override;

    IAccessible *proxy_;
    Description description_;
};

// Holds a window's own reference to its accessible object; when the window goes, clients that
// still hold the object find it disconnected.
struct DisconnectAccessible {
    void operator()(AccessibleBase *object) const {
        object->Disconnect();
        object->Release();
    }
};
template <class Object> using AccessibleHandle = std::unique_ptr<Object, DisconnectAccessible>;

// The answer to WM_GETOBJECT: `object` for OBJID_CLIENT, which the system hands to the client
// that asked; 0 otherwise, so that the system answers for the other parts of the window.
LRESULT AnswerGetObject(WPARAM wParam, LPARAM lParam, IAccessible *object);
