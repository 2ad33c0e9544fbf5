#pragma once
// The forms ask for the Windows face names "Microsoft Sans Serif" and
// "Tahoma". They are mapped to installed metric-compatible faces so text
// measures the same on every machine.
void InstallFontSubstitutions();

class QFont;
// Font rendering quality: 1 = smoothed (ClearType), 0 = not antialiased;
// any other value leaves the font alone.
void SetFontQuality(QFont& font, int quality);
