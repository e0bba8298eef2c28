/*
 * Builds and paints a strip of tab buttons, places those that fit and offers the rest through a
 * chevron menu. A state change redraws a widget's off-screen image and requests an update; the
 * paint event then only copies that image. The strip's image has to be drawn before the tabs,
 * because a tab copies the part beneath it before adding skin, icon and caption. Mouse events go
 * from a tab to the strip, which holds the one hot and one active tab and pushes both flags back
 * down. Changes to the tab list are bracketed by SetRedraw, whose last release runs the layout.
 */
#include "mainwindow/searchbar/searchbar.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "core/settings/adminini.h"
#include "core/widgets/windowhelpers.h"
#include "mainwindow/searchbar/searchbarlayout.h"
#include "panes/searches/searchtreemodel.h"
#include "platform/folders.h"
#include "search/tree/searchnodedata.h"

namespace ondo {

namespace {

// Shared by all strips in the process and read by TSearchBarButton::Redraw. Changing it repaints
// nothing, so a tab shows the new setting at its next redraw.
bool g_highlightRectDisabled = false;

// Second index into templates_ and tinted_; the values follow the left, middle, right order of the
// template names.
constexpr int kLeftPiece = 0, kMiddlePiece = 1, kRightPiece = 2;

// Tries the requested image, then image 5, then the application's own icon. A negative index is
// skipped, so the -1 that InsertButton passes for a tab without node data goes straight to image
// 5.
QImage LoadTabIcon(int iconIndex) {
  for (int index : {iconIndex, 5}) {
    if (index < 0) continue;
    const QIcon icon = SearchImageIcon(index);
    if (!icon.isNull()) return icon.pixmap(kTabIconSize, kTabIconSize).toImage();
  }
  return QApplication::windowIcon().pixmap(kTabIconSize, kTabIconSize).toImage();
}

// Grey template pixels tinted; grey 255 becomes transparent.
QImage TintTemplate(const QImage& source, QRgb light, QRgb dark) {
  // A template that failed to load has size 0 x 0, so the loops do not run and the result is an
  // empty image as well.
  QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      // The templates are grey, so the red channel alone gives the level. The masks strip the
      // alpha byte that QRgb carries in its top eight bits.
      const int grey = qRed(source.pixel(x, y));
      out.setPixel(x, y, grey >= 255 ? 0u : TintGreyLevel(grey, light & 0xFFFFFF, dark & 0xFFFFFF));
    }
  }
  return out;
}

}  // namespace

// The order matters: three names per set, with the active set at 0, the plain inactive set at 3
// and the second inactive set at 6. The TSearchBar constructor picks files by these offsets.
const std::vector<std::string>& SearchBarTemplateNames() {
  static const std::vector<std::string> names = {
      "ActiveTabLeft.bmp",    "ActiveTabMiddle.bmp",    "ActiveTabRight.bmp",
      "InactiveTabLeft.bmp",  "InactiveTabMiddle.bmp",  "InactiveTabRight.bmp",
      "InactiveTabLeft2.bmp", "InactiveTabMiddle2.bmp", "InactiveTabRight2.bmp"};
  return names;
}

// --- the panel base ---

TCustomSearchBarPanel::TCustomSearchBarPanel(QWidget* parent) : QWidget(parent) {
  // Tells Qt not to erase the background before a paint event. That holds only as long as the
  // surface covers the whole widget with opaque pixels.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCustomSearchBarPanel::MouseLeave() {
  if (onMouseLeave) onMouseLeave();
}

void TCustomSearchBarPanel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Source and target are the same rectangle, so only the exposed part is copied. Nothing is drawn
  // here: code that changes the look must redraw surface_ first and then call update().
  painter.drawImage(event->rect(), surface_, event->rect());
}

void TCustomSearchBarPanel::resizeEvent(QResizeEvent* event) {
  // Qt holds back the resize event of a hidden widget until it is shown, and by then a redraw may
  // already have made a surface of the right size. The test keeps that picture instead of blanking
  // it.
  if (surface_.size() != size()) {
    // A widget of zero width or height still gets a surface of at least one pixel each way,
    // because QPainter cannot open an empty image.
    surface_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    surface_.fill(Qt::black);
  }
  QWidget::resizeEvent(event);
}

void TCustomSearchBarPanel::leaveEvent(QEvent* event) {
  // Goes through the virtual MouseLeave, so the chevron and the tabs update their state first and
  // then call the base version, which runs onMouseLeave.
  MouseLeave();
  QWidget::leaveEvent(event);
}

// --- the chevron ---

TSearchBarChevron::TSearchBarChevron(TSearchBar& bar) : TCustomSearchBarPanel(&bar), bar_(bar), menu_(new QMenu(this)) {
  setObjectName("SearchBarChevron");
  resize(kChevronWidth, kChevronHeight);
}

void TSearchBarChevron::SetState(State state) {
  // Setting the current state draws nothing. A new chevron is already Normal, so its first picture
  // comes from UpdateImage in the strip's resizeEvent, not from here.
  if (state_ == state) return;
  state_ = state;
  UpdateImage();
}

void TSearchBarChevron::UpdateImage() {
  if (surface_.size() != size()) surface_ = QImage(size(), QImage::Format_RGB32);
  const QPalette& colors = palette();
  QColor top = colors.color(QPalette::Button).lighter(115), bottom = colors.color(QPalette::Button).darker(110);
  if (state_ == Hot) {
    top = colors.color(QPalette::Highlight).lighter(170);
    bottom = colors.color(QPalette::Highlight).lighter(140);
  } else if (state_ == Pressed) {
    top = colors.color(QPalette::Highlight).lighter(120);
    bottom = colors.color(QPalette::Highlight);
  }
  QPainter painter(&surface_);
  // Two-part tube: the upper half runs into the middle colour, the lower on.
  QLinearGradient tube(0, 0, 0, height());
  tube.setColorAt(0, top);
  tube.setColorAt(0.5, QColor::fromRgb((top.red() + bottom.red()) / 2, (top.green() + bottom.green()) / 2,
                                       (top.blue() + bottom.blue()) / 2));
  tube.setColorAt(1, bottom);
  painter.fillRect(rect(), tube);
  // The two arrows with their highlights are seven pixels wide: columns x to x+2 for the first and
  // x+4 to x+6 for the second. Half of the remaining width is therefore the left margin.
  const int x = (width() - 7) / 2, y = 3;
  auto arrow = [&painter](int ax, int ay, QColor color) {
    painter.setPen(color);
    painter.drawPoint(ax, ay);
    painter.drawPoint(ax, ay + 1);
    painter.drawPoint(ax + 1, ay + 1);
    painter.drawPoint(ax, ay + 2);
  };
  for (int ax : {x, x + 4}) {
    // The light copy, one pixel right and down, goes first. The two shapes share the pixel at
    // (ax+1, y+1), and the dark arrow has to win there.
    arrow(ax + 1, y + 1, colors.color(QPalette::Light));
    arrow(ax, y, colors.color(QPalette::WindowText));
  }
  update();
}

void TSearchBarChevron::mousePressEvent(QMouseEvent* event) { bar_.ChevronMouseDown(event->button()); }

void TSearchBarChevron::enterEvent(QEnterEvent* event) {
  // While the menu is open the chevron stays Pressed; ChevronMouseDown sets it back to Normal when
  // the menu closes.
  if (state_ != Pressed && !menuShown_) SetState(Hot);
  TCustomSearchBarPanel::enterEvent(event);
}

void TSearchBarChevron::MouseLeave() {
  // Opening the menu can itself take the mouse off the chevron, so a leave during that time must
  // not clear the Pressed look.
  if (!menuShown_) SetState(Normal);
  TCustomSearchBarPanel::MouseLeave();
}

// --- a tab ---

TSearchBarButton::TSearchBarButton(TSearchBar& bar, bool pinned, int iconIndex, const std::string& caption)
    : TCustomSearchBarPanel(&bar), bar_(bar), icon_(LoadTabIcon(iconIndex)), pinned_(pinned) {
  // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent could
  // not make the tab hot again under a resting cursor.
  setMouseTracking(true);
  resize(kTabLeftMargin * 2 + kTabIconSize, std::max(bar.height(), kChevronHeight));
  caption_ = caption;
  // Virtual calls in a constructor reach this class's own versions, so the width is measured here
  // without a combo box. The drop-down constructor repeats these three steps once its combo
  // exists.
  UpdateWidth();
  ArrangeContents();
  UpdateHint();
}

void TSearchBarButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  UpdateHint();
  // The width comes first because it sets shownText_, which ArrangeContents measures. UpdateWidth
  // already redraws, but with the old label rectangle; the layout that follows redraws the tab
  // with the new one.
  UpdateWidth();
  ArrangeContents();
  bar_.LayoutButtons();
}

void TSearchBarButton::SetNodeData(TSearchNodeData* data) {
  nodeData_ = data;
  UpdateHint();
}

void TSearchBarButton::UpdateWidth() {
  const QFontMetrics metrics = fontMetrics();
  const TTabWidth measured = MeasureTabWidth(caption_, ComboWidth() > 0, ComboWidth(), [&metrics](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text));
  });
  shownText_ = measured.shownText;
  resize(measured.width, std::max(bar_.height(), kChevronHeight));
  // Both edges are drawn for the moment. The strip's next UpdateTabImages replaces them with the
  // edges that suit the tab's neighbours.
  UpdateTabImage(true, true);
}

void TSearchBarButton::ArrangeContents() {
  const QFontMetrics metrics = fontMetrics();
  const int labelWidth = shownText_.empty() ? 0 : metrics.horizontalAdvance(QString::fromStdString(shownText_));
  const int left = kTabLeftMargin + kTabIconSize + 4;
  // Centres the text line on the icon's height. SkinOffset moves everything down three pixels on
  // an inactive tab, so this has to run again whenever active_ changes.
  labelRect_ = QRect(left, (kTabIconSize - metrics.height()) / 2 + kTabTopMargin + SkinOffset(), labelWidth,
                     metrics.height());
}

QColor TSearchBarButton::CaptionColor() const {
  return palette().color(active_ || hot_ ? QPalette::WindowText : QPalette::Shadow);
}

void TSearchBarButton::SetActive(bool active) {
  const bool changed = active_ != active;
  active_ = active;
  ArrangeContents();
  // Redraws with the skin built earlier. The change to the active or inactive pieces comes when
  // SetActiveButton lays out the strip and UpdateTabImages rebuilds the skins.
  if (changed) Redraw();
}

void TSearchBarButton::SetHot(bool hot) {
  if (hot_ == hot) return;
  hot_ = hot;
  Redraw();
}

void TSearchBarButton::UpdateHint() {
  // The hot key is asked for only when there is both node data and a callback; otherwise it is an
  // empty string.
  const std::string hotKey = nodeData_ && bar_.hotKeyText ? bar_.hotKeyText(*nodeData_) : std::string();
  hint_ = QString::fromStdString(TabHintText(caption_, HintItemText(), hotKey));
  setToolTip(hint_);
}

void TSearchBarButton::UpdateTabImage(bool leftEdge, bool rightEdge) {
  skin_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  skin_.fill(Qt::transparent);
  // A hot tab borrows the active pieces, so a change of hot tab needs new skins and not just a
  // redraw.
  const bool activeSet = active_ || hot_;
  const QImage& middle = bar_.Piece(activeSet, kMiddlePiece);
  QPainter painter(&skin_);
  // Where an edge is not wanted, the middle piece stands in for it, so the tab's body runs on to
  // that side without a border.
  DrawThreePieceImage(painter, skin_.rect(), leftEdge ? bar_.Piece(activeSet, kLeftPiece) : middle, 0, middle, 0,
                      rightEdge ? bar_.Piece(activeSet, kRightPiece) : middle, 0);
  painter.end();
  Redraw();
}

// Composes the tab from back to front: strip background, skin, bottom line, hot rectangle, icon,
// caption. The background is cut out at the tab's current position, so a moved tab has to be
// redrawn too.
void TSearchBarButton::Redraw() {
  if (surface_.size() != size()) surface_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  const QImage& strip = bar_.Surface();
  const QRect under = geometry();
  QPainter painter(&surface_);
  surface_.fill(Qt::black);
  painter.drawImage(QPoint(0, 0), strip, under);
  const int offset = SkinOffset();
  painter.drawImage(QPoint(0, offset), skin_);
  // The skin covers the strip's bottom line, so an inactive tab copies that row back over its own
  // last row. The active tab leaves it out and appears open towards the content below.
  if (!active_ && strip.height() > 0) {
    painter.drawImage(QPoint(0, height() - 1), strip, QRect(under.x(), strip.height() - 1, under.width(), 1));
  }
  if (hot_ && !TSearchBar::HighlightRectDisabled()) {
    // A QRect made from two points includes both, so the rectangle is 29 rows high: on an inactive
    // hot tab, with offset 3, it covers rows 4 to 32.
    const QRect hotRect(QPoint(4, offset + 1), QPoint(labelRect_.right() + 2, offset + 29));
    QLinearGradient fill(hotRect.topLeft(), hotRect.bottomLeft());
    fill.setColorAt(0, palette().color(QPalette::Highlight).lighter(185));
    fill.setColorAt(1, palette().color(QPalette::Highlight).lighter(150));
    painter.fillRect(hotRect, fill);
    painter.setPen(palette().color(QPalette::Highlight));
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so it is shrunk to keep the outline on the filled area.
    painter.drawRect(hotRect.adjusted(0, 0, -1, -1));
  }
  painter.setOpacity(active_ || hot_ ? 1.0 : 128.0 / 255.0);
  painter.drawImage(QRect(kTabLeftMargin, offset + kTabTopMargin, kTabIconSize, kTabIconSize), icon_);
  painter.setOpacity(1.0);
  if (!shownText_.empty()) {
    painter.setPen(CaptionColor());
    painter.setFont(font());
    painter.drawText(labelRect_, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(shownText_));
  }
  painter.end();
  update();
}

void TSearchBarButton::ButtonMouseDown(Qt::MouseButton button, const QPoint& /*at*/) {
  if (button == Qt::LeftButton) bar_.ButtonClicked(*this);
}

void TSearchBarButton::mousePressEvent(QMouseEvent* event) { ButtonMouseDown(event->button(), event->position().toPoint()); }

void TSearchBarButton::mouseMoveEvent(QMouseEvent* event) {
  // Covers the case where the mouse is over the tab but no enter event made it hot. The hint is
  // renewed first, because the hot key text may have changed since it was built.
  if (bar_.HotButton() != this) {
    UpdateHint();
    bar_.SetHotButton(this);
  }
  TCustomSearchBarPanel::mouseMoveEvent(event);
}

void TSearchBarButton::enterEvent(QEnterEvent* event) {
  UpdateHint();
  bar_.SetHotButton(this);
  TCustomSearchBarPanel::enterEvent(event);
}

void TSearchBarButton::MouseLeave() {
  // A leave that arrives after another tab has become hot must not clear that tab.
  if (bar_.HotButton() == this) bar_.SetHotButton(nullptr);
  TCustomSearchBarPanel::MouseLeave();
}

// --- the drop-down tab ---

TSearchBarButtonDropDown::TSearchBarButtonDropDown(TSearchBar& bar, bool pinned, int iconIndex,
                                                   const std::string& caption)
    : TSearchBarButton(bar, pinned, iconIndex, caption), combo_(new QComboBox(this)) {
  // The width has to be fixed before UpdateWidth runs, because ComboWidth reads it from the combo
  // box.
  combo_->setFixedWidth(kDropDownComboWidth);
  // While disabled, the combo lets mouse presses through to the tab, so the first click on it
  // activates the tab. SetActive then enables it and it handles later clicks itself.
  combo_->setEnabled(false);
  combo_->installEventFilter(this);
  dropTimer_.setSingleShot(true);
  dropTimer_.setInterval(125);
  connect(&dropTimer_, &QTimer::timeout, combo_, [this] { combo_->showPopup(); });
  // Qt emits activated only for a choice made by the user, so filling the list or calling
  // SetItemIndex does not reach onSelChange. The callback runs last, when the hint already names
  // the new entry.
  connect(combo_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    const int previous = previousIndex_;
    previousIndex_ = index;
    UpdateHint();
    if (onSelChange) onSelChange(*this, previous);
  });
  // The base constructor measured and arranged the tab without a combo box. Repeating the steps
  // widens the tab and puts the combo after the label.
  UpdateWidth();
  ArrangeContents();
  UpdateHint();
}

TSearchBarButtonDropDown::~TSearchBarButtonDropDown() {
  // The combo is a child widget and is destroyed by the QWidget base after this class's part is
  // gone, so it must no longer send events to this filter.
  combo_->removeEventFilter(this);
  combo_->clear();
}

void TSearchBarButtonDropDown::AddItem(const std::string& text, TSearchNodeData* data) {
  InsertItem(combo_->count(), text, data);
}

void TSearchBarButtonDropDown::InsertItem(int position, const std::string& text, TSearchNodeData* data) {
  // The pointer is stored as void*, and GetItemNodeData has to read it back as exactly that type.
  // Qt puts a position past the end last and a negative one first.
  combo_->insertItem(position, QString::fromStdString(text), QVariant::fromValue(static_cast<void*>(data)));
  UpdateHint();
}

void TSearchBarButtonDropDown::DeleteItem(int position) {
  if (position < 0 || position >= combo_->count()) return;
  // Removes only the entry; its node data is not deleted. The current entry may change as a
  // result, hence the new hint.
  combo_->removeItem(position);
  UpdateHint();
}

void TSearchBarButtonDropDown::SetItemIndex(int position) {
  previousIndex_ = combo_->currentIndex();
  // Keeps the combo's signals from reaching listeners during a change made by code, so the hint is
  // refreshed by hand below. Position -1 leaves no entry chosen.
  const QSignalBlocker quiet(combo_);
  combo_->setCurrentIndex(position);
  UpdateHint();
}

std::string TSearchBarButtonDropDown::GetItemText(int position) const {
  if (position < 0 || position >= combo_->count()) return {};
  return combo_->itemText(position).toStdString();
}

TSearchNodeData* TSearchBarButtonDropDown::GetItemNodeData(int position) const {
  if (position < 0 || position >= combo_->count()) return nullptr;
  return static_cast<TSearchNodeData*>(combo_->itemData(position).value<void*>());
}

const std::string* TSearchBarButtonDropDown::HintItemText() const {
  auto* self = const_cast<TSearchBarButtonDropDown*>(this);
  // The text is kept in a member so that a pointer to it can be returned; the next call overwrites
  // it. With no current entry the pointer is still valid and the text is empty.
  self->itemText_ = combo_ ? GetItemText(combo_->currentIndex()) : std::string();
  return &itemText_;
}

void TSearchBarButtonDropDown::ButtonMouseDown(Qt::MouseButton button, const QPoint& at) {
  // The base call comes first: it activates the tab and so enables the combo. The list opens only
  // when the timer fires 125 ms later, because a disabled combo would be of no use to the user.
  TSearchBarButton::ButtonMouseDown(button, at);
  if (button == Qt::LeftButton && combo_->geometry().contains(at)) dropTimer_.start();
}

void TSearchBarButtonDropDown::ArrangeContents() {
  TSearchBarButton::ArrangeContents();
  // A resize of the combo comes back here through eventFilter; arranging_ stops that from nesting.
  if (!combo_ || arranging_) return;
  arranging_ = true;
  // QRect::right() is left + width - 1, so adding 1 gives the first column after the label. For an
  // empty label that is the label's own left edge, and the four-pixel gap is dropped.
  const int left = labelRect_.right() + 1 + (shownText_.empty() ? 0 : 4);
  combo_->move(left, (kTabIconSize - combo_->height()) / 2 + kTabTopMargin + SkinOffset());
  arranging_ = false;
}

void TSearchBarButtonDropDown::SetActive(bool active) {
  combo_->setEnabled(active);
  TSearchBarButton::SetActive(active);
}

bool TSearchBarButtonDropDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == combo_ && (event->type() == QEvent::Resize)) ArrangeContents();
  // Returning false lets the combo box handle the event as usual.
  return false;
}

// --- the strip ---

TSearchBar::TSearchBar(QWidget* parentPanel, const std::string& templateFolder)
    : TCustomSearchBarPanel(parentPanel), chevron_(new TSearchBarChevron(*this)) {
  setObjectName("SearchBar");
  // A parent that already has a layout is left alone, and placing the strip in it is then up to
  // the caller.
  if (!parentPanel->layout()) {
    auto* fill = new QHBoxLayout(parentPanel);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(this);
  }
  chevron_->hide();
  const std::string folder = templateFolder.empty() ? platform::ProgramFolder() : templateFolder;
  TAdminIni* ini = StateIni();
  const bool gradient = ini && ini->ReadInteger("General", "EnableGradientInactiveTabs", 0) != 0;
  const std::vector<std::string>& names = SearchBarTemplateNames();
  // The first index of templates_ is 1 for active and 0 for inactive, as Piece expects. With the
  // gradient setting on, inactive piece 1 is names[7], InactiveTabMiddle2.bmp; with it off,
  // names[4], InactiveTabMiddle.bmp.
  for (int piece = 0; piece < 3; ++piece) {
    templates_[1][piece] = QImage(QString::fromStdString(platform::JoinPath(folder, names[piece])));
    templates_[0][piece] =
        QImage(QString::fromStdString(platform::JoinPath(folder, names[(gradient ? 6 : 3) + piece])));
  }
  SetColors(palette().color(QPalette::Window), palette().color(QPalette::Mid));
}

TSearchBar::~TSearchBar() {
  // Deletes the tabs while the strip's members still exist. Left to the QWidget base, they would
  // go as child widgets after those members. The chevron is left to the base.
  for (TSearchBarButton* button : buttons_) delete button;
  buttons_.clear();
}

const QImage& TSearchBar::Piece(bool active, int which) const { return tinted_[active ? 1 : 0][which]; }

void TSearchBar::Tint() {
  for (int set = 0; set < 2; ++set) {
    // Tinting starts from the untouched templates each time, so colours can be changed repeatedly
    // without building on an earlier tint.
    for (int piece = 0; piece < 3; ++piece) tinted_[set][piece] = TintTemplate(templates_[set][piece], light_.rgb(), dark_.rgb());
  }
}

void TSearchBar::SetColors(QColor light, QColor dark) {
  light_ = light;
  dark_ = dark;
  // The new pieces must exist before UpdateTabImages builds skins from them, and the background
  // must be painted before the tabs copy it.
  Tint();
  PaintBackground(dark_);
  UpdateTabImages();
  update();
}

void TSearchBar::PaintBackground(QColor lineColor) {
  if (surface_.size() != size()) surface_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  QPainter painter(&surface_);
  // The gradient starts at the window's left edge, so the strip continues it.
  const int start = window() ? -mapTo(window(), QPoint(0, 0)).x() : 0;
  // For example, a strip 360 pixels wide that begins 40 pixels into the window gets a gradient
  // from -40 to 360, so its first column is already a tenth of the way through.
  QLinearGradient dock(start, 0, width(), 0);
  dock.setColorAt(0, palette().color(QPalette::Window).lighter(108));
  dock.setColorAt(1, palette().color(QPalette::Window).darker(104));
  painter.fillRect(surface_.rect(), dock);
  painter.setPen(lineColor);
  painter.drawLine(0, surface_.height() - 1, surface_.width(), surface_.height() - 1);
  painter.end();
  // Tabs hold a copy of the background beneath them, so a new background shows through only after
  // they are redrawn.
  for (TSearchBarButton* button : buttons_) button->Redraw();
  update();
}

void TSearchBar::resizeEvent(QResizeEvent* event) {
  TCustomSearchBarPanel::resizeEvent(event);
  chevron_->move(chevron_->x(), height() - kChevronHeight - 1);
  PaintBackground(dark_);
  // Tabs are never lower than the chevron. The resize leaves a visible tab with a blank surface,
  // which LayoutButtons fills again through UpdateTabImages.
  for (TSearchBarButton* button : buttons_) button->resize(button->width(), std::max(height(), kChevronHeight));
  LayoutButtons();
  chevron_->UpdateImage();
}

void TSearchBar::Adopt(TSearchBarButton* button, int position) {
  SetRedraw(false);
  // A position outside the list means append: with three tabs, both -1 and 3 add at the end, while
  // 1 inserts before the second tab.
  if (position < 0 || position >= ButtonCount()) {
    buttons_.push_back(button);
  } else {
    buttons_.insert(buttons_.begin() + position, button);
  }
  SetRedraw(true);
  CountChanged();
}

void TSearchBar::CountChanged() {
  if (onButtonCountChanged) onButtonCountChanged(ButtonCount());
}

TSearchBarButton* TSearchBar::AddButton(const std::string& caption, TSearchNodeData* data, bool pinned) {
  return InsertButton(ButtonCount(), caption, pinned, data);
}

TSearchBarButtonDropDown* TSearchBar::AddDropDownButton(const std::string& caption, int iconIndex, bool pinned) {
  auto* button = new TSearchBarButtonDropDown(*this, pinned, iconIndex, caption);
  Adopt(button, ButtonCount());
  return button;
}

TSearchBarButton* TSearchBar::InsertButton(int position, const std::string& caption, bool pinned,
                                           TSearchNodeData* data) {
  auto* button = new TSearchBarButton(*this, pinned, data ? data->GetIconIndex() : -1, caption);
  button->SetNodeData(data);
  Adopt(button, position);
  return button;
}

bool TSearchBar::DeleteButton(int position) {
  if (position < 0 || position >= ButtonCount()) return false;
  SetRedraw(false);
  TSearchBarButton* button = buttons_[static_cast<size_t>(position)];
  // Both pointers are cleared before the tab is deleted, so neither is left pointing at it.
  // Deleting the active tab leaves the strip with none active.
  if (hot_ == button) hot_ = nullptr;
  if (active_ == button) active_ = nullptr;
  buttons_.erase(buttons_.begin() + position);
  delete button;
  SetRedraw(true);
  CountChanged();
  return true;
}

TSearchBarButton* TSearchBar::GetButton(int position) const {
  return position >= 0 && position < ButtonCount() ? buttons_[static_cast<size_t>(position)] : nullptr;
}

int TSearchBar::PositionOf(const TSearchBarButton* button) const {
  for (int i = 0; i < ButtonCount(); ++i) {
    if (buttons_[static_cast<size_t>(i)] == button) return i;
  }
  return -1;
}

void TSearchBar::SetActiveButton(TSearchBarButton* button) {
  const bool changed = active_ != button;
  active_ = button;
  // The flags are set before the layout because LayoutButtons passes Active() to the layout
  // arithmetic. A null button deactivates all tabs.
  for (TSearchBarButton* each : buttons_) each->SetActive(each == button);
  if (changed) LayoutButtons();
}

void TSearchBar::SetHotButton(TSearchBarButton* button) {
  if (hot_ == button) return;
  hot_ = button;
  for (TSearchBarButton* each : buttons_) each->SetHot(each == button);
  // Moving onto a tab dismisses an open overflow menu, which ends the exec call in
  // ChevronMouseDown without a choice.
  if (button && chevron_->MenuShown()) chevron_->Menu()->close();
  UpdateTabImages();
  update();
}

void TSearchBar::ClearButtons() {
  SetRedraw(false);
  hot_ = nullptr;
  active_ = nullptr;
  for (TSearchBarButton* button : buttons_) delete button;
  buttons_.clear();
  SetRedraw(true);
  CountChanged();
}

int TSearchBar::RequiredWidth() const {
  std::vector<TBarTab> tabs;
  for (const TSearchBarButton* button : buttons_) tabs.push_back({button->width(), button->Pinned(), button->Active()});
  // isVisibleTo tells whether the chevron would show if the strip did, so the result is right even
  // while the window is hidden.
  return RequiredBarWidth(tabs, chevron_->isVisibleTo(this));
}

void TSearchBar::RefreshHints() {
  for (TSearchBarButton* button : buttons_) button->UpdateHint();
}

void TSearchBar::SetHighlightRectDisabled(bool disabled) { g_highlightRectDisabled = disabled; }
bool TSearchBar::HighlightRectDisabled() { return g_highlightRectDisabled; }

void TSearchBar::SetRedraw(bool enable) {
  // Locks nest. If a caller locks and then adds two tabs, the count goes 1, 2, 1, 2, 1, and only
  // the caller's own release reaches 0 and runs a single layout. A release without a lock is
  // ignored.
  if (!enable) {
    ++redrawLock_;
    setUpdatesEnabled(false);
    return;
  }
  if (redrawLock_ <= 0) return;
  if (--redrawLock_ > 0) return;
  setUpdatesEnabled(true);
  LayoutButtons();
  repaint();
}

void TSearchBar::LayoutButtons() {
  if (redrawLock_ > 0) return;
  std::vector<TBarTab> tabs;
  for (const TSearchBarButton* button : buttons_) tabs.push_back({button->width(), button->Pinned(), button->Active()});
  const TBarLayout layout = LayoutBarTabs(tabs, width());
  for (size_t i = 0; i < buttons_.size(); ++i) {
    TSearchBarButton* button = buttons_[i];
    // A negative x marks a tab that does not fit. Hiding it is also what makes ChevronMouseDown
    // list it in the menu.
    if (layout.x[i] < 0) {
      button->hide();
    } else {
      button->move(layout.x[i], 0);
      button->show();
    }
  }
  // Both lists hold positions in buttons_, so after tabs are added or removed a new layout has to
  // run before UpdateTabImages uses them.
  leftList_ = layout.left;
  rightList_ = layout.right;
  if (layout.chevronShown) {
    chevron_->move(layout.chevronX, height() - kChevronHeight - 1);
    chevron_->show();
    chevron_->raise();
  } else {
    chevron_->hide();
  }
  UpdateTabImages();
  update();
  // Measured after the chevron is shown or hidden, since RequiredWidth depends on that. The value
  // is stored before the callback, so a layout set off by the callback does not report the same
  // width again.
  const int required = RequiredWidth();
  if (required != lastRequired_) {
    lastRequired_ = required;
    if (onRequiredWidthChanged) onRequiredWidthChanged(required);
  }
}

void TSearchBar::UpdateTabImages() {
  std::vector<TBarTab> tabs;
  for (const TSearchBarButton* button : buttons_) tabs.push_back({button->width(), button->Pinned(), button->Active()});
  for (const std::vector<int>* list : {&leftList_, &rightList_}) {
    const std::vector<TTabEdges> edges = ListTabEdges(*list, tabs);
    for (size_t i = 0; i < list->size(); ++i) {
      // edges[i] belongs to the i-th entry of the list, and that entry is the tab's position in
      // buttons_. Tabs in neither list keep their old skin.
      buttons_[static_cast<size_t>((*list)[i])]->UpdateTabImage(edges[i].left, edges[i].right);
    }
  }
}

void TSearchBar::ButtonClicked(TSearchBarButton& button) {
  if (&button == active_) return;
  // During the callback ActiveButton() still returns the previous tab. The callback must not
  // delete the clicked tab, which is activated right after it.
  if (onButtonClick) onButtonClick(*this, button);
  SetActiveButton(&button);
}

void TSearchBar::ChevronMouseDown(Qt::MouseButton button) {
  QMenu* menu = chevron_->Menu();
  // The menu is rebuilt from the currently hidden tabs on each press, whichever mouse button it
  // was; only a left press goes on to open it.
  menu->clear();
  for (int i = 0; i < ButtonCount(); ++i) {
    TSearchBarButton* tab = buttons_[static_cast<size_t>(i)];
    if (tab->isVisibleTo(this)) continue;
    QAction* item = menu->addAction(QString::fromStdString(tab->GetCaption()));
    if (tab->NodeData()) item->setIcon(SearchImageIcon(tab->NodeData()->imageIndex));
    // Stores the tab's position in the strip, which differs from its row in the menu: if tabs 0 to
    // 3 are visible, the first row carries 4.
    item->setData(i);
  }
  if (button != Qt::LeftButton) return;
  if (chevron_->MenuShown()) {
    menu->close();
    return;
  }
  chevron_->SetState(TSearchBarChevron::Pressed);
  chevron_->SetMenuShown(true);
  // exec runs its own event loop until the menu closes, and returns null if nothing was chosen.
  // Tabs may change meanwhile, so the choice is looked up by position, and GetButton gives null
  // when that position is gone.
  QAction* chosen = menu->exec(chevron_->mapToGlobal(QPoint(0, chevron_->height())));
  chevron_->SetMenuShown(false);
  chevron_->SetState(TSearchBarChevron::Normal);
  if (chosen) {
    if (TSearchBarButton* tab = GetButton(chosen->data().toInt())) ButtonClicked(*tab);
  }
}

}  // namespace ondo
