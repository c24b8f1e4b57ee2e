// The page's side of the calls that web/page.h declares. Each call finds an element by the
// number the window gave it and does one thing to it; the window decides everything. Texts
// cross as UTF-16 code units, so that lone surrogates, U+0000 and U+FEFF cross as they are.
var PageLibrary = {
  $Page: {
    elements: [],
    // The value read last, until the window copies it.
    read: '',

    element: function (handle) {
      return handle < 0 ? window : Page.elements[handle];
    },

    // A JavaScript string of UTF-16 code units in the module's memory. The browser's UTF-16
    // decoder is fast but puts U+FFFD for a lone surrogate; where its result holds a U+FFFD,
    // String.fromCharCode builds the string again, keeping every unit as it is. A leading
    // U+FEFF is a character here, not a byte-order mark.
    decoder: null,

    text: function (units, length) {
      var heap = HEAPU16.subarray(units >> 1, (units >> 1) + length);
      if (length > 64) {
        if (!Page.decoder) Page.decoder = new TextDecoder('utf-16le', { ignoreBOM: true });
        var decoded = Page.decoder.decode(heap);
        if (decoded.indexOf('\uFFFD') < 0) return decoded;
      }
      var parts = [];
      for (var at = 0; at < length; at += 8192)
        parts.push(String.fromCharCode.apply(null, heap.subarray(at, Math.min(length, at + 8192))));
      return parts.join('');
    },
  },

  PageSetDocumentTitle: function (units, length) {
    document.title = Page.text(units, length);
  },

  PageCreateElement: function (handle, parent, tag) {
    var created = document.createElement(UTF8ToString(tag));
    Page.elements[handle] = created;
    (parent < 0 ? document.body : Page.elements[parent]).appendChild(created);
  },

  PageRemoveElement: function (handle) {
    Page.elements[handle].remove();
    delete Page.elements[handle];
  },

  // Moves an element to the end of its parent, after the elements made before it.
  PageMoveToEnd: function (handle) {
    var moved = Page.elements[handle];
    moved.parentNode.appendChild(moved);
  },

  PageSetAttribute: function (handle, name, units, length) {
    Page.elements[handle].setAttribute(UTF8ToString(name), Page.text(units, length));
  },

  PageRemoveAttribute: function (handle, name) {
    Page.elements[handle].removeAttribute(UTF8ToString(name));
  },

  PageSetStyle: function (handle, property, units, length) {
    Page.elements[handle].style.setProperty(UTF8ToString(property), Page.text(units, length));
  },

  PagePlace: function (handle, left, top, width, height) {
    var style = Page.elements[handle].style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
  },

  PageSetTextContent: function (handle, units, length) {
    Page.elements[handle].textContent = Page.text(units, length);
  },

  PageSetHidden: function (handle, hidden) {
    Page.elements[handle].hidden = !!hidden;
  },

  PageSetChecked: function (handle) {
    Page.elements[handle].checked = true;
  },

  // The value of a box, kept until PageCopyRead copies it; returns its length in units.
  PageReadValue: function (handle) {
    Page.read = Page.elements[handle].value;
    return Page.read.length;
  },

  PageCopyRead: function (units) {
    var read = Page.read;
    var heap = HEAPU16.subarray(units >> 1, (units >> 1) + read.length);
    for (var i = 0; i < read.length; ++i) heap[i] = read.charCodeAt(i);
    Page.read = '';
  },

  PageSetValue: function (handle, units, length) {
    Page.elements[handle].value = Page.text(units, length);
  },

  // Replaces units [start, end) of a box's value as one edit: the box's own whole replace
  // when the span is all of it. Afterwards the caret is at the start, nothing is selected and
  // the view is at the top; each of these is set only when it is not so already, since
  // setting it makes the browser lay the whole text out at once.
  PageReplaceRange: function (handle, start, end, units, length) {
    var box = Page.elements[handle];
    if (start === 0 && end >= box.value.length && length > 0) {
      box.value = Page.text(units, length);
    } else if (start !== end || length > 0) {
      box.setRangeText(Page.text(units, length), start, end);
    }
    if (box.selectionStart !== 0 || box.selectionEnd !== 0) box.setSelectionRange(0, 0);
    if (box.scrolledFromTop) {
      box.scrolledFromTop = false;
      box.scrollTop = 0;
      box.scrollLeft = 0;
    }
  },

  PageFollowScrolling: function (handle) {
    var box = Page.elements[handle];
    box.scrolledFromTop = false;
    box.addEventListener('scroll', function () {
      box.scrolledFromTop = box.scrollTop !== 0 || box.scrollLeft !== 0;
    });
  },

  PageSetSelection: function (handle, start, end) {
    Page.elements[handle].setSelectionRange(start, end, 'forward');
  },

  PageFocus: function (handle) {
    Page.elements[handle].focus();
  },

  // Shows a modal dialog. When it closes, the browser gives the focus back to the control
  // that had it, but after a click on the dialog's button it leaves the caret where the click
  // was: the control is focused again here, so that its own selection comes back and typing
  // goes on in it.
  PageShowModal: function (handle) {
    var dialog = Page.elements[handle];
    if (dialog.open) return;
    var focused = document.activeElement;
    dialog.addEventListener('close', function () {
      if (!focused || !focused.isConnected || document.activeElement !== focused) return;
      focused.blur();
      focused.focus();
    }, { once: true });
    dialog.showModal();
  },

  PageViewportWidth: function () {
    return document.documentElement.clientWidth;
  },

  PageViewportHeight: function () {
    return document.documentElement.clientHeight;
  },

  // Reports each `name` event of an element (or of the window) to the window as PageEvent
  // with `code`: the mouse button, the click count, whether the pointer is inside the
  // element's client area (off its scroll bars), and the pointer's height on the page.
  // `flags` 1 keeps the browser from its own default (focus on a press, the context menu);
  // 2 keeps the pointer with the element from a press until its release.
  PageListen: function (handle, name, code, flags) {
    var target = Page.element(handle);
    target.addEventListener(UTF8ToString(name), function (event) {
      if (flags & 1) event.preventDefault();
      if ((flags & 2) && event.type === 'pointerdown') target.setPointerCapture(event.pointerId);
      var inside = event.offsetX !== undefined && event.offsetX >= 0 && event.offsetY >= 0 &&
                   event.offsetX < target.clientWidth && event.offsetY < target.clientHeight;
      _PageEvent(handle, code, event.button || 0, event.detail || 0, inside ? 1 : 0,
                 Math.round(event.pageY || 0));
    });
  },
};

autoAddDeps(PageLibrary, '$Page');
mergeInto(LibraryManager.library, PageLibrary);
