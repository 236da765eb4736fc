# Sources of src/keyboard. Logic needs no widget and goes to tarvoni_logic;
# forms and widget helpers go to tarvoni_forms.
tarvoni_logic_sources(keyboard
  KeyboardRules.cpp
  KeyboardRules.h
  Parts.cpp
  Parts.h
)
tarvoni_forms_sources(keyboard
  FrmKeyB.cpp
  FrmKeyB.h
  TypedText.cpp
  TypedText.h
)
