"""What the window shows of a typed text: the encoder's references for its Greek letters."""

# The letters and the tonos sign that the encoder turns into references (GreekLetters in
# convert/entities.h); every other unit, the dialytika's letters ϊ ϋ Ϊ Ϋ ΐ ΰ included, it
# leaves as it is.
GREEK_LETTERS = "ΑΆαάΒβΓγΔδΕΈεέΖζΗΉηήΘθΙΊιίΚκΛλΜμΝνΞξΟΌοόΠπΡρΣσςΤτΥΎυύΦφΧχΨψΩΏωώ΄"


def encoded(text):
    """`text` as Out_Memo shows it: "άϊ" -> "&#940;ϊ"."""
    return "".join(f"&#{ord(c)};" if c in GREEK_LETTERS else c for c in text)
