#pragma once
// Every caption whole inside its designed box. The fonts that stand in for
// the designed "MS Sans Serif" are a few percent wider than it: a caption
// that would overflow its box is drawn with its font narrowed (a horizontal
// stretch) just enough to fit, so that each control keeps its designed size
// and shows its caption in full.
class QWidget;

// Narrows the control's font until its caption fits its present width.
void ajuste_legende(QWidget* controle);
// The width the caption of the control needs in its present font; 0 for a
// control without caption.
int largeur_legende(const QWidget* controle);
