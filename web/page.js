// The page's side of the calls that web/page.h declares. Each call finds an element by the
// number the window gave it and does one thing to it; the window decides everything. Texts
// cross as UTF-16 code units, so that lone surrogates, U+0000 and U+FEFF cross as they are.
var PageLibrary = {
  // A read-only text view (Out_Memo): a focusable element whose text is held in blocks of a
  // few thousand units, each a <div> with one Text node, none empty, their lengths in the
  // element's viewLengths. A browser rewrites a textarea's whole text on any write of it, and
  // lays out again all the text of a block whose Text node changes: for millions of units,
  // a tenth of a second or more a keystroke. Here an edit changes only the blocks its span
  // covers, found by a walk over the lengths, and costs what they hold.
  //
  // A block ends after a line break where one is near, so that the blocks wrap as one text
  // would; a paragraph longer than MAX units is cut after a space where it can be, and a new
  // line begins there as a wrap would begin it. Blocks are cut only between the halves of no
  // surrogate pair (a parted pair is drawn as two characters); the window's spans never part
  // one, since form/live_output.cpp widens a span over a surrogate beside it.
  $View: {
    PIECE: 4096,
    MIN: 1024,
    MAX: 8192,

    size: function (view) {
      var lengths = view.viewLengths, size = 0;
      for (var i = 0; i < lengths.length; ++i) size += lengths[i];
      return size;
    },

    text: function (view, index) {
      return view.children[index].firstChild;
    },

    // Where `text` may be cut at `at` or just before it without parting a surrogate pair.
    cut: function (text, at) {
      var unit = text.charCodeAt(at - 1);
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        var next = text.charCodeAt(at);
        if (next >= 0xDC00 && next <= 0xDFFF) return at - 1;
      }
      return at;
    },

    // Where the block that starts at `from` ends: after a line break near PIECE units on, else
    // after a space, else anywhere.
    // The search looks at those MAX units only, so that the blocks of a text without line
    // breaks cost no more to make than with them.
    end: function (text, from) {
      if (text.length - from <= View.MAX) return text.length;
      var near = text.slice(from, from + View.MAX);
      var lineBreak = near.lastIndexOf('\n', View.PIECE - 1);
      if (lineBreak + 1 >= View.MIN) return from + lineBreak + 1;
      lineBreak = near.indexOf('\n', View.PIECE);
      if (lineBreak >= 0) return from + lineBreak + 1;
      var space = near.lastIndexOf(' ', View.PIECE - 1);
      if (space + 1 >= View.MIN) return from + space + 1;
      return View.cut(text, from + View.PIECE);
    },

    // `text` as blocks.
    blocks: function (text) {
      var made = [];
      for (var from = 0; from < text.length;) {
        var to = View.end(text, from);
        var block = document.createElement('div');
        block.appendChild(document.createTextNode(text.slice(from, to)));
        made.push(block);
        from = to;
      }
      return made;
    },

    // The whole text replaced.
    fill: function (view, text) {
      var made = View.blocks(text);
      var fragment = document.createDocumentFragment();
      for (var i = 0; i < made.length; ++i) fragment.appendChild(made[i]);
      view.textContent = '';
      view.appendChild(fragment);
      view.viewLengths = made.map(function (block) { return block.firstChild.length; });
    },

    // Units [start, end) replaced with `text`.
    replace: function (view, start, end, text) {
      var lengths = view.viewLengths;
      if (lengths.length === 0) {
        View.fill(view, text);
        return;
      }
      // The first block the span touches and the last, and the span's offsets in them. A span
      // that starts where a block ends starts in the next one, unless it is empty there.
      var first = 0, before = 0;
      while (first < lengths.length - 1 && before + lengths[first] <= start &&
             !(before + lengths[first] === start && start === end)) {
        before += lengths[first++];
      }
      var last = first, lastBefore = before;
      while (last < lengths.length - 1 && lastBefore + lengths[last] < end)
        lastBefore += lengths[last++];
      var from = start - before, to = end - lastBefore;
      var lastText = View.text(view, last);
      // A block that ends with a line break must go on ending with one, or join the next.
      var keepsEnd = to < lengths[last] || lastText.data.charCodeAt(lengths[last] - 1) !== 10 ||
                     last === lengths.length - 1 || text.charCodeAt(text.length - 1) === 10;
      if (first === last && keepsEnd) {
        var grown = lengths[first] - (to - from) + text.length;
        if (grown <= View.MAX && (grown >= View.MIN || lengths.length === 1) && grown > 0) {
          // The common case: one block, which stays within bounds.
          lastText.replaceData(from, to - from, text);
          lengths[first] = grown;
          return;
        }
      }
      // The blocks from `first` to `last` as one text, with the next block taken in where the
      // line break before it went or the text is short, made into blocks again.
      var joined = View.text(view, first).data.slice(0, from) + text + lastText.data.slice(to);
      if ((!keepsEnd || joined.length < View.MIN) && last + 1 < lengths.length) {
        joined += View.text(view, ++last).data;
      } else if (joined.length < View.MIN && first > 0) {
        joined = View.text(view, --first).data + joined;
      }
      var made = View.blocks(joined);
      var after = view.children[last + 1] || null;
      for (var i = last; i >= first; --i) view.children[i].remove();
      var fragment = document.createDocumentFragment();
      for (var j = 0; j < made.length; ++j) fragment.appendChild(made[j]);
      view.insertBefore(fragment, after);
      lengths.splice.apply(lengths, [first, last - first + 1].concat(
        made.map(function (block) { return block.firstChild.length; })));
    },

    // The Text node and offset at unit `position` of the text.
    point: function (view, position) {
      var lengths = view.viewLengths;
      for (var i = 0; i < lengths.length; ++i) {
        if (position <= lengths[i]) return [View.text(view, i), position];
        position -= lengths[i];
      }
      return [view, view.children.length];
    },

    // The unit of the text at a boundary point of a range in the view; -1 outside it.
    offset: function (view, node, offset) {
      var lengths = view.viewLengths, at = 0;
      if (node === view) {
        for (var i = 0; i < offset; ++i) at += lengths[i];
        return at;
      }
      if (!view.contains(node)) return -1;
      var block = node.nodeType === Node.TEXT_NODE ? node.parentNode : node;
      if (block.parentNode !== view) return -1;
      // A point in a block, around its Text node.
      if (block === node) offset = offset > 0 ? block.firstChild.length : 0;
      for (var k = 0; view.children[k] !== block; ++k) at += lengths[k];
      return at + offset;
    },

    // Nothing of the view selected and, where the selection was in it, the caret at its
    // start, as a textarea's setSelectionRange(0, 0) leaves it. Reading the selection would
    // lay the page out, so whether it is in the view is kept as it changes.
    leaveSelection: function (view) {
      if (!view.viewSelected) return;
      view.viewSelected = false;
      document.getSelection().collapse(view, 0);
    },

    follow: function (view) {
      view.viewSelected = false;
      document.addEventListener('selectionchange', function () {
        var selection = document.getSelection();
        view.viewSelected = selection.rangeCount > 0 &&
          (view.contains(selection.anchorNode) || view.contains(selection.focusNode)) &&
          !(selection.isCollapsed && View.offset(view, selection.anchorNode,
                                                 selection.anchorOffset) === 0);
      });
    },
  },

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

  PageSetDocumentLanguage: function (units, length) {
    document.documentElement.lang = Page.text(units, length);
  },

  // The languages the user wants, most wanted first, one a line, kept until PageCopyRead
  // copies them; returns their length in units. A browser without navigator.languages gives
  // its one navigator.language.
  PageReadLanguages: function () {
    var wanted = navigator.languages && navigator.languages.length ? navigator.languages
               : [navigator.language || ''];
    Page.read = Array.prototype.join.call(wanted, '\n');
    return Page.read.length;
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

  // Makes an element a read-only text view: its text in Text nodes of bounded size, which an
  // edit changes only where it falls (see View), and a copy takes the selected units as they
  // are held.
  PageMakeTextView: function (handle) {
    var view = Page.elements[handle];
    view.viewLengths = [];
    View.follow(view);
    view.addEventListener('copy', function (event) {
      var selection = document.getSelection();
      if (!selection.rangeCount || selection.isCollapsed || !event.clipboardData) return;
      // A selection that reaches out of the view is the browser's to copy.
      var range = selection.getRangeAt(0);
      var start = View.offset(view, range.startContainer, range.startOffset);
      var end = View.offset(view, range.endContainer, range.endOffset);
      if (start < 0 || end < 0) return;
      event.clipboardData.setData('text/plain', view.textContent.slice(start, end));
      event.preventDefault();
    });
  },

  // The value of a box (a text view's text), kept until PageCopyRead copies it; returns its
  // length in units.
  PageReadValue: function (handle) {
    var box = Page.elements[handle];
    Page.read = box.viewLengths ? box.textContent : box.value;
    return Page.read.length;
  },

  PageCopyRead: function (units) {
    var read = Page.read;
    var heap = HEAPU16.subarray(units >> 1, (units >> 1) + read.length);
    for (var i = 0; i < read.length; ++i) heap[i] = read.charCodeAt(i);
    Page.read = '';
  },

  PageSetValue: function (handle, units, length) {
    var box = Page.elements[handle];
    if (box.viewLengths) View.fill(box, Page.text(units, length));
    else box.value = Page.text(units, length);
  },

  // Replaces units [start, end) of a box's value as one edit: the box's own whole replace
  // when the span is all of it. Afterwards the caret is at the start, nothing is selected and
  // the view is at the top; each of these is set only when it is not so already, since
  // setting it makes the browser lay the whole text out at once.
  PageReplaceRange: function (handle, start, end, units, length) {
    var box = Page.elements[handle];
    if (box.viewLengths) {
      if (start === 0 && end >= View.size(box) && length > 0) {
        View.fill(box, Page.text(units, length));
      } else if (start !== end || length > 0) {
        View.replace(box, start, end, Page.text(units, length));
      }
      View.leaveSelection(box);
    } else {
      if (start === 0 && end >= box.value.length && length > 0) {
        box.value = Page.text(units, length);
      } else if (start !== end || length > 0) {
        box.setRangeText(Page.text(units, length), start, end);
      }
      if (box.selectionStart !== 0 || box.selectionEnd !== 0) box.setSelectionRange(0, 0);
    }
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
    var box = Page.elements[handle];
    if (!box.viewLengths) {
      box.setSelectionRange(start, end, 'forward');
      return;
    }
    var from = View.point(box, start), to = View.point(box, end);
    var selection = document.getSelection();
    selection.setBaseAndExtent(from[0], from[1], to[0], to[1]);
  },

  // A paste or a drop that would make the box's value longer than `most` units is refused
  // before the browser takes it in, and reported with the length the value would have had:
  // a browser's own box of tens of millions of units takes gigabytes to lay out, and the tab
  // that runs out of memory is lost with all it holds.
  PageLimitInput: function (handle, most, code) {
    var box = Page.elements[handle];
    var refuse = function (event, data) {
      var text = data ? data.getData('text/plain') : '';
      var length = box.value.length - (box.selectionEnd - box.selectionStart) + text.length;
      if (length <= most) return;
      event.preventDefault();
      _PageEvent(handle, code, 0, length, 0, 0);
    };
    box.addEventListener('paste', function (event) { refuse(event, event.clipboardData); });
    box.addEventListener('drop', function (event) { refuse(event, event.dataTransfer); });
  },

  PageFocus: function (handle) {
    Page.elements[handle].focus();
  },

  // The browser's own copy of the selection, which a text view's copy handler takes over.
  // It runs inside the key's event, which lets a page copy.
  PageCopy: function (handle) {
    document.execCommand('copy');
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

  PageWindowWidth: function () {
    return window.innerWidth;
  },

  // Reports each `name` event of an element (or of the window) to the window as PageEvent
  // with `code`: the mouse button, the click count, whether the pointer is inside the
  // element's client area (off its scroll bars), and the pointer's height on the page.
  // `flags` 1 keeps the browser from its own default (focus on a press, the context menu);
  // 2 keeps the pointer with the element from a press until its release.
  // Reports each keydown and keyup of an element to the window as PageKey with `code`, its
  // state in bits (1 Shift, 2 Caps Lock, 4 Control, 8 Alt, 16 Meta, 32 AltGraph, 64 a
  // repeat) and
  // its KeyboardEvent.code kept for PageKeyCode; the browser's own response is
  // prevented when PageKey answers 1.
  // `modifiedOnly` 1 reports only keydowns with Control, Alt, Meta or AltGraph held.
  PageListenKeys: function (handle, code, modifiedOnly) {
    var target = Page.element(handle);
    var report = function (event) {
      if (modifiedOnly && (event.type !== 'keydown' || !(event.ctrlKey || event.altKey ||
          event.metaKey || event.getModifierState('AltGraph')))) return;
      var state = (event.shiftKey ? 1 : 0) | (event.getModifierState('CapsLock') ? 2 : 0) |
                  (event.ctrlKey ? 4 : 0) | (event.altKey ? 8 : 0) | (event.metaKey ? 16 : 0) |
                  (event.getModifierState('AltGraph') ? 32 : 0) | (event.repeat ? 64 : 0);
      Page.keyCode = event.code || '';
      if (_PageKey(handle, code, event.type === 'keydown' ? 1 : 0, state)) event.preventDefault();
      Page.keyCode = '';
    };
    target.addEventListener('keydown', report);
    target.addEventListener('keyup', report);
  },

  PageKeyCode: function (buffer, size) {
    stringToUTF8(Page.keyCode || '', buffer, size);
  },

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
autoAddDeps(PageLibrary, '$View');
mergeInto(LibraryManager.library, PageLibrary);
