#pragma once
// The 16 x 16 images of the menu and the tool bar, drawn in code.
class TImageList;

enum TAppIcon {
  iconOpen,
  iconSave,
  iconSaveAs,
  iconHtml,
  iconSettings,
  iconHelp,
  iconAbout,
  iconQuit,
  iconUndo,
  iconRedo,
  iconFind,
  iconFindNext,
  iconFilter,
  iconFilterOff
};

// Adds the images in TAppIcon order.
void FillAppImages(TImageList& list);
