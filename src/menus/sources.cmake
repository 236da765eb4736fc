# Sources of src/menus. Logic needs no widget and goes to tarvoni_logic;
# forms and widget helpers go to tarvoni_forms.
tarvoni_logic_sources(menus
  KeptMenu.cpp
  KeptMenu.h
  MaterialBook.cpp
  MaterialBook.h
  MenuBook.cpp
  MenuBook.h
  RecipeExpansion.cpp
  RecipeExpansion.h
  StoredRows.cpp
  StoredRows.h
)
tarvoni_forms_sources(menus
  FrmDell.cpp
  FrmDell.h
  FrmMENRec.cpp
  FrmMENRec.h
  FrmMatCk.cpp
  FrmMatCk.h
)
