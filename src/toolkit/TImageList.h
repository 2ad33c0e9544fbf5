/*
 * Stores pixmaps in insertion order. Add returns the new index, and Image returns a null pixmap
 * for any index outside 0..Count()-1. Width and height are only reported; added images are never
 * scaled to them.
 */
#pragma once
// A list of equally sized images, addressed by index.
#include <QObject>
#include <QPixmap>
#include <vector>

class TImageList : public QObject {
  Q_OBJECT
 public:
  explicit TImageList(QObject* owner = nullptr, int width = 16, int height = 16)
      : QObject(owner), W(width), H(height) {}
  int Width() const { return W; }
  int Height() const { return H; }
  int Count() const { return int(Images.size()); }
  int Add(const QPixmap& image) {
    Images.push_back(image);
    return Count() - 1;
  }
  bool HasImage(int index) const { return index >= 0 && index < Count(); }
  QPixmap Image(int index) const { return HasImage(index) ? Images[index] : QPixmap(); }

 private:
  int W, H;
  std::vector<QPixmap> Images;
};
