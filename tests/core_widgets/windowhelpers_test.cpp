#include "core/widgets/windowhelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "core/messages.h"

using namespace ondo;

namespace {

class WindowHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMessageState(); }
  void TearDown() override { ResetMessageState(); }
};

// Opens a dialog modally and runs the check while it is up, then closes it.
void WhileModal(QDialog& dialog, std::function<void()> check) {
  QTimer::singleShot(0, &dialog, [&dialog, check] {
    check();
    dialog.accept();
  });
  dialog.exec();
}

TEST_F(WindowHelpersTest, NoModalFormOwnerIsVisibleMainForm) {
  EXPECT_EQ(ActiveModalForm(), nullptr);
  EXPECT_FALSE(ModalWindowShown());
  EXPECT_EQ(DialogOwnerWindow(), nullptr);
  QWidget mainForm;
  SetApplicationMainForm(&mainForm);
  EXPECT_EQ(DialogOwnerWindow(), nullptr);  // hidden
  mainForm.show();
  EXPECT_EQ(DialogOwnerWindow(), &mainForm);
}

TEST_F(WindowHelpersTest, NestedModalFormsGiveTheDeepest) {
  QWidget mainForm;
  mainForm.show();
  SetApplicationMainForm(&mainForm);
  QDialog outer(&mainForm);
  QDialog inner(&outer);
  bool checked = false;
  WhileModal(outer, [&] {
    EXPECT_EQ(ActiveModalForm(), &outer);
    WhileModal(inner, [&] {
      EXPECT_EQ(ActiveModalForm(), &inner);
      EXPECT_EQ(DialogOwnerWindow(), &inner);
      EXPECT_TRUE(ModalWindowShown());
      checked = true;
    });
    EXPECT_EQ(ActiveModalForm(), &outer);
    EXPECT_EQ(DialogOwnerWindow(), &outer);
  });
  EXPECT_TRUE(checked);
  EXPECT_EQ(ActiveModalForm(), nullptr);
  EXPECT_EQ(DialogOwnerWindow(), &mainForm);
}

TEST_F(WindowHelpersTest, ModalWindowShownFindsModelessBlockers) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>(QWidget& owner)> make;
    bool shown;
  };
  const Case cases[] = {
      {"plain window", [](QWidget&) { return std::make_unique<QWidget>(); }, false},
      {"own dialog without owner", [](QWidget&) { return std::make_unique<QDialog>(); }, false},
      {"standard dialog without owner",
       [](QWidget&) {
         auto box = std::make_unique<QMessageBox>();
         box->setWindowModality(Qt::NonModal);
         return box;
       },
       true},
      {"window of a disabled owner",
       [](QWidget& owner) {
         owner.setEnabled(false);
         return std::make_unique<QDialog>(&owner);
       },
       true},
      {"window of an enabled owner", [](QWidget& owner) { return std::make_unique<QDialog>(&owner); }, false},
  };
  for (const Case& c : cases) {
    QWidget owner;
    owner.show();
    std::unique_ptr<QWidget> window = c.make(owner);
    window->show();
    EXPECT_EQ(ModalWindowShown(), c.shown) << c.name;
    window->hide();
    EXPECT_FALSE(ModalWindowShown()) << c.name << " hidden";
  }
}

TEST_F(WindowHelpersTest, ChangeWindowStyleKeepsPlaceAndVisibility) {
  QWidget window;
  window.setGeometry(40, 50, 200, 100);
  window.show();
  const QRect geometry = window.geometry();
  ChangeWindowStyle(&window, Qt::WindowStaysOnTopHint, true);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), geometry);
  ChangeWindowStyle(&window, Qt::WindowStaysOnTopHint, false);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(window.isVisible());
  ChangeWindowStyle(nullptr, Qt::WindowStaysOnTopHint, true);  // no window: nothing
}

TEST_F(WindowHelpersTest, FocusedClassNameAndForeground) {
  EXPECT_EQ(FocusedClassName(), "");
  EXPECT_FALSE(AppFormIsForeground());
  QWidget window;
  auto* edit = new QLineEdit(&window);
  (new QVBoxLayout(&window))->addWidget(edit);
  EXPECT_EQ(FocusedClassName(&window), "QWidget");
  window.show();
  QApplication::setActiveWindow(&window);
  edit->setFocus();
  EXPECT_EQ(FocusedClassName(), "QLineEdit");
  EXPECT_TRUE(AppFormIsForeground());
}

QImage Filled(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

TEST_F(WindowHelpersTest, ThreePieceImageFillsTheRectangle) {
  const QColor back(Qt::white), red(Qt::red), green(Qt::green), blue(Qt::blue);
  QImage canvas = Filled(40, 12, back);
  {
    QPainter painter(&canvas);
    // left 3x4 one below the top, middle 1x2 two below, right 5x6 at the top
    DrawThreePieceImage(painter, QRect(4, 2, 30, 10), Filled(3, 4, red), 1, Filled(1, 2, green), 2,
                        Filled(5, 6, blue), 0);
  }
  struct Pixel {
    int x, y;
    QColor colour;
  };
  const Pixel pixels[] = {
      {4, 3, red},     {6, 6, red},     {4, 2, back},    {3, 3, back},   {6, 7, back},   // left at 4..6, 3..6
      {7, 4, green},   {28, 5, green},  {7, 3, back},    {28, 6, back},                  // middle 7..28, 4..5
      {29, 2, blue},   {33, 7, blue},   {34, 2, back},   {29, 8, back},                  // right 29..33, 2..7
  };
  for (const Pixel& p : pixels) {
    EXPECT_EQ(canvas.pixelColor(p.x, p.y), p.colour) << p.x << "," << p.y;
  }
}

TEST_F(WindowHelpersTest, ThreePieceImageWithoutRoomDrawsNoMiddle) {
  QImage canvas = Filled(20, 4, Qt::white);
  {
    QPainter painter(&canvas);
    DrawThreePieceImage(painter, QRect(0, 0, 6, 4), Filled(3, 4, Qt::red), 0, Filled(1, 4, Qt::green), 0,
                        Filled(3, 4, Qt::blue), 0);
  }
  for (int x = 0; x < 20; ++x) EXPECT_NE(canvas.pixelColor(x, 1), QColor(Qt::green)) << x;
  EXPECT_EQ(canvas.pixelColor(2, 1), QColor(Qt::red));
  EXPECT_EQ(canvas.pixelColor(3, 1), QColor(Qt::blue));
  EXPECT_EQ(canvas.pixelColor(6, 1), QColor(Qt::white));
}

}  // namespace
