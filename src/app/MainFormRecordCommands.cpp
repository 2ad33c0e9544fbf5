// The main window's record buttons and the title click of DBGrid1: each
// hands over to the record commands and the column sort.
#include "app/TMainForm.h"
#include "grid/Kav_ThemedDBGrid.h"
#include "grid/RecordCommands.h"
#include "grid/TitleSort.h"

void TMainForm::Button3Click() { NewRecordCommand(*Table1); }

void TMainForm::BitBtn7Click() { EditRecordCommand(*Table1); }

void TMainForm::BitBtn8Click() { DeleteRecordCommand(*Table1); }

void TMainForm::BitBtn10Click() { FirstRecordCommand(*Table1); }

void TMainForm::BitBtn1Click() { LastRecordCommand(*Table1); }

void TMainForm::BitBtn9Click() { PostRecordCommand(*Table1); }

void TMainForm::DBGrid1TitleClick(int column) { SortByTitle(*DBGrid1, *Table1, column); }
