/*
 * Answers screen readers and other Active Accessibility clients about a window's controls, through
 * COM objects of two kinds that share reference counting and the check of window and child id in
 * one base. KeyAccessible answers from the functions and flags of its source and from its window,
 * and asks the system's object only for its parent. DescribedAccessible wraps the system's object
 * for a control: it puts its own name, description, role and some state bits over the wrapped
 * answers and passes the other calls on. AnswerGetObject packs either kind into the result of a
 * request for the client area. The calls into oleacc.dll go through one table, filled on first
 * use.
 */
#include "win32/accessible.h"

#include <cwchar>
#include <utility>

namespace {

// Active Accessibility's DLL is not one that Windows always takes from its own folder, so an
// import of it would load a DLL of that name planted beside the program (a Downloads folder)
// first. It is loaded from the system folder alone, when a client first asks for an object:
// without it the window works, and each control answers as the system does for it.
struct SystemOleacc {
    // Each pointer stays null when the DLL or that one function is not found, so each is tested on
    // its own before a call.
    decltype(&::CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&::LresultFromObject) lresultFromObject = nullptr;
};

template <class Function> Function Find(HMODULE module, const char *name) {
    // Through a function of no arguments, the cast that GetProcAddress is made for.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Returns null on failure. Only the error that means an unknown flag leads to the second attempt;
// a DLL that is simply absent ends the search at once.
HMODULE LoadFromSystemFolder(const wchar_t *name) {
    if (HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    // A Windows 7 without the update that brought the flag refuses it: the full path, whose
    // own imports come from its folder, does the same there.
    if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    // Room is needed for the folder, a backslash, the name and the closing null. A folder of 19
    // characters and a name of 10 make 30, well under MAX_PATH (260). When the buffer is too
    // short, GetSystemDirectoryW returns the size it needs, which this test turns away as well.
    if (length == 0 || length + 1 + wcslen(name) >= MAX_PATH) return nullptr;
    path[length] = L'\\';
    wcscpy(path + length + 1, name);
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// The static's initialiser runs once, even if two threads come first together. A failed load is
// kept too: later calls see the null pointers and do not try again.
const SystemOleacc &Oleacc() {
    // Loaded once and never let go: the objects it made may outlive any window.
    static const SystemOleacc functions = [] {
        SystemOleacc found;
        if (HMODULE module = LoadFromSystemFolder(L"oleacc.dll")) {
            found.createStdAccessibleObject = Find<decltype(found.createStdAccessibleObject)>(
                module, "CreateStdAccessibleObject");
            found.lresultFromObject =
                Find<decltype(found.lresultFromObject)>(module, "LresultFromObject");
        }
        return found;
    }();
    return functions;
}

HRESULT SystemStdAccessibleObject(HWND window, LONG object, REFIID id, void **out) {
    const auto create = Oleacc().createStdAccessibleObject;
    if (create == nullptr) {
        // COM callers expect a null out pointer beside a failure, so that they never release a
        // leftover value.
        if (out != nullptr) *out = nullptr;
        return E_NOTIMPL;
    }
    return create(window, object, id, out);
}

// Zero, given when the function is not there, is the answer to WM_GETOBJECT that stands for no
// object of the window's own.
LRESULT SystemLresultFromObject(REFIID id, WPARAM wParam, IUnknown *object) {
    const auto answer = Oleacc().lresultFromObject;
    return answer != nullptr ? answer(id, wParam, object) : 0;
}

// The interface's identifier from the header's declaration: the import library would give
// the address of an import thunk in its place.
const IID &kAccessibleId = __uuidof(IAccessible);

// An empty text is no error: the caller gets S_FALSE and a null string, which tells it that the
// property has no value. Otherwise the caller owns the new string and frees it with SysFreeString.
// The length is passed explicitly, so the copy does not end at a null inside the text.
HRESULT ReturnString(const std::wstring &text, BSTR *out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT ReturnLong(long value, VARIANT *out) {
    if (out == nullptr) return E_POINTER;
    // VariantInit only marks the variant empty and frees nothing it held: an out parameter comes
    // in uninitialised, and clearing it could free a garbage pointer.
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = value;
    return S_OK;
}

// Success with an empty variant: there is nothing to report, as against a failure to find out.
HRESULT ReturnNothing(VARIANT *out) {
    if (out == nullptr) return E_POINTER;
    VariantInit(out);
    return S_FALSE;
}

} // namespace

HRESULT AccessibleBase::QueryInterface(REFIID id, void **object) {
    if (object == nullptr) return E_POINTER;
    // IAccessible derives from IDispatch, and that from IUnknown, so one pointer serves all three
    // identifiers. The reference added here is the caller's to release. Any other identifier is
    // left to the derived class.
    if (id == IID_IUnknown || id == IID_IDispatch || id == kAccessibleId) {
        *object = static_cast<IAccessible *>(this);
        AddRef();
        return S_OK;
    }
    return QueryOther(id, object);
}

ULONG AccessibleBase::AddRef() {
    return ++references_;
}

ULONG AccessibleBase::Release() {
    // The count is kept in a local because the object, and its member with it, is gone after the
    // delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT AccessibleBase::GetTypeInfoCount(UINT *count) {
    // No type information is offered, and the IDispatch calls below refuse to match: clients reach
    // the properties through the IAccessible methods themselves.
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT AccessibleBase::GetTypeInfo(UINT, LCID, ITypeInfo **info) {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT AccessibleBase::GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) {
    return E_NOTIMPL;
}

HRESULT AccessibleBase::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *,
                               UINT *) {
    return E_NOTIMPL;
}

// Clients may hold an object longer than its window lives, so the window is tested at each call,
// before the child id. The objects here have no numbered children of their own: VT_I4 with 0
// (CHILDID_SELF) passes, VT_I4 with 1 gives E_INVALIDARG.
HRESULT AccessibleBase::CheckSelf(const VARIANT &child) const {
    if (window_ == nullptr || !IsWindow(window_)) return RPC_E_DISCONNECTED;
    if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return E_INVALIDARG;
    return S_OK;
}

// ---- KeyAccessible ----------------------------------------------------------------------

KeyAccessible::KeyAccessible(HWND key, Source source)
    : AccessibleBase(key)
    , source_(std::move(source)) {}

HRESULT KeyAccessible::get_accParent(IDispatch **parent) {
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    if (window_ == nullptr) return RPC_E_DISCONNECTED;
    // The key's own window, as the system shows it, holds the key's inside.
    return SystemStdAccessibleObject(window_, OBJID_WINDOW, IID_IDispatch,
                                     reinterpret_cast<void **>(parent));
}

HRESULT KeyAccessible::get_accChildCount(long *count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT KeyAccessible::get_accChild(VARIANT, IDispatch **object) {
    if (object != nullptr) *object = nullptr;
    return E_INVALIDARG;
}

HRESULT KeyAccessible::get_accName(VARIANT child, BSTR *name) {
    if (const HRESULT self = CheckSelf(child); self != S_OK) return self;
    // The name function is called without a test, so a source must have one; description and busy
    // may be left out.
    return ReturnString(source_.name(), name);
}

HRESULT KeyAccessible::get_accValue(VARIANT child, BSTR *value) {
    if (const HRESULT self = CheckSelf(child); self != S_OK) return self;
    return ReturnString({}, value);
}

HRESULT KeyAccessible::get_accDescription(VARIANT child, BSTR *description) {
    if (const HRESULT self = CheckSelf(child); self != S_OK) return self;
    return ReturnString(source_.description ? source_.description() : std::wstring(), description);
}

HRESULT KeyAccessible::get_accRole(VARIANT child, VARIANT *role) {
    if (const HRESULT self = CheckSelf(child); self != S_OK) return self;
    return ReturnLong(source_.toggle ? ROLE_SYSTEM_CHECKBUTTON : ROLE_SYSTEM_PUSHBUTTON, role);
}

// The bits add up: a visible toggle key that is checked and busy gives 0x10 | 0x800 = 0x810. A
// source with toggle set must have a checked function, which is not tested for; for other keys it
// is not called.
HRESULT KeyAccessible::get_accState(VARIANT child, VARIANT *state) {
    if (const HRESULT self = CheckSelf(child); self != S_OK) return self;
    long bits = 0;
    // IsWindowVisible also looks at the parents, so a key in a hidden window counts as invisible.
    if (!IsWindowVisible(window_)) bits |= STATE_SYSTEM_INVISIBLE;
    if (source_.toggle && source_.checked()) bits |= STATE_SYSTEM_CHECKED;
    if (source_.busy && source_.busy()) bits |= STATE_SYSTEM_BUSY;
    return ReturnLong(bits, state);
}

HRESULT KeyAccessible::get_accHelp(VARIANT child, BSTR *help) {
    if (const HRESULT self = CheckSelf(child); self != S_OK) return self;
    return ReturnString({}, help);
}

HRESULT KeyAccessible::get_accHelpTopic(BSTR *file, VARIANT, long *topic) {
    if (file != nullptr) *file = nullptr;
    if (topic != nullptr) *topic = 0;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT KeyAccessible::get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) {
    if (const HRESULT self = CheckSelf(child); self != S_OK) return self;
    return ReturnString({}, shortcut);
}

HRESULT KeyAccessible::get_accFocus(VARIANT *focused) {
    // A key never takes the focus.
    return ReturnNothing(focused);
}

HRESULT KeyAccessible::get_accSelection(VARIANT *selected) {
    return ReturnNothing(selected);
}

HRESULT KeyAccessible::get_accDefaultAction(VARIANT child, BSTR *action) {
    if (const HRESULT self = CheckSelf(child); self != S_OK) return self;
    return ReturnString(L"Press", action);
}

HRESULT KeyAccessible::accSelect(long, VARIANT) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT KeyAccessible::accLocation(long *left, long *top, long *width, long *height,
                                   VARIANT child) {
    // All four pointers are tested before anything is written, so a failure leaves no half-filled
    // rectangle.
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
        return E_POINTER;
    if (const HRESULT self = CheckSelf(child); self != S_OK) return self;
    RECT rect{};
    // Screen coordinates, as clients expect. Edges become sizes: left 100 and right 140 give a
    // width of 40.
    GetWindowRect(window_, &rect);
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
}

HRESULT KeyAccessible::accNavigate(long, VARIANT, VARIANT *end) {
    if (end != nullptr) VariantInit(end);
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT KeyAccessible::accHitTest(long x, long y, VARIANT *child) {
    if (child == nullptr) return E_POINTER;
    if (window_ == nullptr || !IsWindow(window_)) return RPC_E_DISCONNECTED;
    RECT rect{};
    GetWindowRect(window_, &rect);
    // PtInRect leaves out the right and bottom edges: for a key from 100 to 140, x = 139 hits and
    // x = 140 does not. A miss is S_FALSE with an empty variant, not an error.
    if (!PtInRect(&rect, POINT{x, y})) return ReturnNothing(child);
    return ReturnLong(CHILDID_SELF, child);
}

HRESULT KeyAccessible::accDoDefaultAction(VARIANT child) {
    if (const HRESULT self = CheckSelf(child); self != S_OK) return self;
    // Posted, not sent: the client gets its answer without waiting for the press to be handled.
    // S_OK therefore means only that the message was queued.
    return PostMessageW(window_, source_.pressMessage, 0, 0) ? S_OK : E_FAIL;
}

HRESULT KeyAccessible::put_accName(VARIANT, BSTR) {
    return E_NOTIMPL;
}

HRESULT KeyAccessible::put_accValue(VARIANT, BSTR) {
    return E_NOTIMPL;
}

// ---- DescribedAccessible ----------------------------------------------------------------

DescribedAccessible *DescribedAccessible::Create(HWND control, Description description) {
    // Returns null when the system gives no object for the control, so a DescribedAccessible
    // always has a proxy and its methods use it without a test.
    IAccessible *proxy = nullptr;
    if (FAILED(SystemStdAccessibleObject(control, OBJID_CLIENT, kAccessibleId,
                                         reinterpret_cast<void **>(&proxy))) ||
        proxy == nullptr)
        return nullptr;
    // The reference that came with the proxy passes to the new object, whose destructor releases
    // it.
    return new DescribedAccessible(control, proxy, std::move(description));
}

DescribedAccessible::DescribedAccessible(HWND control, IAccessible *proxy, Description description)
    : AccessibleBase(control)
    , proxy_(proxy)
    , description_(std::move(description)) {}

DescribedAccessible::~DescribedAccessible() {
    proxy_->Release();
}

HRESULT DescribedAccessible::QueryOther(REFIID id, void **object) {
    // The proxy's other faces (its children's enumerator, its window).
    return proxy_->QueryInterface(id, object);
}

// The calls that are passed on skip CheckSelf: the proxy itself judges child ids and a window that
// is gone.
HRESULT DescribedAccessible::get_accParent(IDispatch **parent) {
    return proxy_->get_accParent(parent);
}

HRESULT DescribedAccessible::get_accChildCount(long *count) {
    return proxy_->get_accChildCount(count);
}

HRESULT DescribedAccessible::get_accChild(VARIANT child, IDispatch **object) {
    return proxy_->get_accChild(child, object);
}

HRESULT DescribedAccessible::get_accName(VARIANT child, BSTR *name) {
    // A failed check is not returned here but handed to the proxy, which also answers when the
    // description gives no name of its own.
    if (CheckSelf(child) != S_OK || description_.name.empty())
        return proxy_->get_accName(child, name);
    return ReturnString(description_.name, name);
}

HRESULT DescribedAccessible::get_accValue(VARIANT child, BSTR *value) {
    return proxy_->get_accValue(child, value);
}

HRESULT DescribedAccessible::get_accDescription(VARIANT child, BSTR *description) {
    if (CheckSelf(child) != S_OK || description_.description.empty())
        return proxy_->get_accDescription(child, description);
    return ReturnString(description_.description, description);
}

HRESULT DescribedAccessible::get_accRole(VARIANT child, VARIANT *role) {
    if (CheckSelf(child) != S_OK) return proxy_->get_accRole(child, role);
    return ReturnLong(description_.role, role);
}

HRESULT DescribedAccessible::get_accState(VARIANT child, VARIANT *state) {
    // The proxy goes first, as its bits (focus, visibility and the like) are the base that the
    // corrections below work on.
    const HRESULT result = proxy_->get_accState(child, state);
    if (FAILED(result) || CheckSelf(child) != S_OK || state == nullptr) return result;
    // An answer that is no number is freed and replaced by 0, so that the bit operations below
    // work on a valid lVal.
    if (state->vt != VT_I4) {
        VariantClear(state);
        state->vt = VT_I4;
        state->lVal = 0;
    }
    // What the control's kind says, whatever the proxy knows of it.
    const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
    // Being typed into outweighs the window's style: an edit with ES_READONLY is then still
    // reported as writable. In the remaining cases only a text role with that style gains the bit;
    // otherwise the proxy's own bit stands.
    if (description_.typedInto)
        state->lVal &= ~STATE_SYSTEM_READONLY;
    else if (description_.role == ROLE_SYSTEM_TEXT && (style & ES_READONLY) != 0)
        state->lVal |= STATE_SYSTEM_READONLY;
    if (description_.role == ROLE_SYSTEM_RADIOBUTTON) {
        // Cleared first, then set from the button's own answer, so a checked bit from the proxy
        // cannot outlast the real state.
        state->lVal &= ~STATE_SYSTEM_CHECKED;
        if (SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED)
            state->lVal |= STATE_SYSTEM_CHECKED;
    }
    return S_OK;
}

HRESULT DescribedAccessible::get_accHelp(VARIANT child, BSTR *help) {
    return proxy_->get_accHelp(child, help);
}

HRESULT DescribedAccessible::get_accHelpTopic(BSTR *file, VARIANT child, long *topic) {
    return proxy_->get_accHelpTopic(file, child, topic);
}

HRESULT DescribedAccessible::get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) {
    return proxy_->get_accKeyboardShortcut(child, shortcut);
}

HRESULT DescribedAccessible::get_accFocus(VARIANT *focused) {
    return proxy_->get_accFocus(focused);
}

HRESULT DescribedAccessible::get_accSelection(VARIANT *selected) {
    return proxy_->get_accSelection(selected);
}

HRESULT DescribedAccessible::get_accDefaultAction(VARIANT child, BSTR *action) {
    return proxy_->get_accDefaultAction(child, action);
}

HRESULT DescribedAccessible::accSelect(long flags, VARIANT child) {
    return proxy_->accSelect(flags, child);
}

HRESULT DescribedAccessible::accLocation(long *left, long *top, long *width, long *height,
                                         VARIANT child) {
    return proxy_->accLocation(left, top, width, height, child);
}

HRESULT DescribedAccessible::accNavigate(long direction, VARIANT start, VARIANT *end) {
    return proxy_->accNavigate(direction, start, end);
}

HRESULT DescribedAccessible::accHitTest(long x, long y, VARIANT *child) {
    return proxy_->accHitTest(x, y, child);
}

HRESULT DescribedAccessible::accDoDefaultAction(VARIANT child) {
    return proxy_->accDoDefaultAction(child);
}

HRESULT DescribedAccessible::put_accName(VARIANT child, BSTR name) {
    return proxy_->put_accName(child, name);
}

HRESULT DescribedAccessible::put_accValue(VARIANT child, BSTR value) {
    return proxy_->put_accValue(child, value);
}

LRESULT AnswerGetObject(WPARAM wParam, LPARAM lParam, IAccessible *object) {
    // Only the low 32 bits are compared. OBJID_CLIENT is 0xFFFFFFFC, or -4, and a 64-bit lParam
    // may carry it with or without sign extension; cut to LONG, both forms are -4. Requests for
    // other parts of the window get 0.
    if (object == nullptr || static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return 0;
    return SystemLresultFromObject(kAccessibleId, wParam, object);
}
