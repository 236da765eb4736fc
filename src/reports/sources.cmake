# Sources of src/reports. Logic needs no widget and goes to tarvoni_logic;
# forms and widget helpers go to tarvoni_forms.
tarvoni_logic_sources(reports
  DailyReportLayouts.cpp
  DailyReportLayouts.h
  DailyTotals.cpp
  DailyTotals.h
  material_totals/MaterialTotals.cpp
  material_totals/MaterialTotals.h
  material_totals/ReportSheets.cpp
  material_totals/ReportSheets.h
)
tarvoni_forms_sources(reports
  FrmNIPP1.cpp
  FrmNIPP1.h
  material_totals/FrmNI.cpp
  material_totals/FrmNI.h
)
