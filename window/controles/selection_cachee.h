#pragma once
// An edit box shows its selection only while it has the keyboard focus, as
// the designed edit boxes do: the mask that the file list writes into
// FileEdit and selects, while another control has the focus, shows as plain
// text. The selection itself stays.
class QLineEdit;

void cache_selection_sans_focus(QLineEdit* zone);
