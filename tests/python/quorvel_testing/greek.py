"""What the window shows of a typed text: the encoder's references for its Greek letters."""

# The letters and the tonos sign that the encoder turns into references (GreekLetters in
# convert/entities.h); every other unit, the dialytika's letters ϊ ϋ Ϊ Ϋ ΐ ΰ included, it
# leaves as it is.
GREEK_LETTERS = "ΑΆαάΒβΓγΔδΕΈεέΖζΗΉηήΘθΙΊιίΚκΛλΜμΝνΞξΟΌοόΠπΡρΣσςΤτΥΎυύΦφΧχΨψΩΏωώ΄"


def encoded(text):
    """`text` as Out_Memo shows it: "άϊ" -> "&#940;ϊ"."""
    return "".join(f"&#{ord(c)};" if c in GREEK_LETTERS else c for c in text)


# Words that need the dialytika, each as its keys on a US keyboard: a capital is its key with
# Shift, ":" is Shift+; (the dialytika), ";" the tonos.
WORDS = {
    "Ευρωπαϊκή": "Eyrvpa:ik;h",
    "προϋπόθεση": "pro:yp;ouesh",
    "πρωτεΐνη": "prvte;:inh",
    "ΠΡΟΪΟΝΤΑ": "PRO:IONTA",
    "Ταΰγετος": "Ta:;ygetow",
}

# The X key codes of the keys the words use, as an X server on Linux numbers them.
X_KEY_CODES = dict(zip("qwertyuiop", range(24, 34)))
X_KEY_CODES.update(zip("asdfghjkl;", range(38, 48)))
X_KEY_CODES.update(zip("zxcvbnm", range(52, 59)))
X_KEY_CODES[" "] = 65


def x_keys(us_keys):
    """`us_keys` (as in WORDS) as xdotool key arguments: X key codes, with shift+ for a
    capital or ":". Example: x_keys("Ta:") -> ["shift+28", "38", "shift+47"]."""
    keys = []
    for key in us_keys:
        shift = key.isupper() or key == ":"
        code = X_KEY_CODES[";" if key == ":" else key.lower()]
        keys.append(f"shift+{code}" if shift else str(code))
    return keys
