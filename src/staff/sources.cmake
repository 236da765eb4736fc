# Sources of src/staff. Logic needs no widget and goes to tarvoni_logic;
# forms and widget helpers go to tarvoni_forms.
tarvoni_logic_sources(staff
  StaffList.cpp
  StaffList.h
  StaffRoster.cpp
  StaffRoster.h
  TimeCards.cpp
  TimeCards.h
  WorkTime.cpp
  WorkTime.h
)
tarvoni_forms_sources(staff
  FrmACCREC.cpp
  FrmACCREC.h
  FrmSHL.cpp
  FrmSHL.h
  FrmSHT.cpp
  FrmSHT.h
)
