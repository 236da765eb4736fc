# Sources of src/printing. Logic needs no widget and goes to tarvoni_logic;
# forms and widget helpers go to tarvoni_forms.
tarvoni_forms_sources(printing
  OrderDocuments.cpp
  OrderDocuments.h
  UnfinishedPrints.cpp
  UnfinishedPrints.h
)
