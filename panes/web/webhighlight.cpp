/*
 * Copies a web page's text into C++ and lets a highlighter colour, embolden and scroll to parts of
 * it. ReadWebHighlightSurface runs a script that keeps its map of text nodes in
 * window.__ondoHighlight and returns the text, from which one surface is built for the top
 * document and one for each readable direct frame. The ranges of a surface share its document
 * record: a change of colour or weight is noted there first, then sent to the page as a script
 * with the document's index and offsets. Reading a colour or weight back asks only the record, not
 * the page.
 */
#include "panes/web/webhighlight.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <vector>

#include "panes/preview/textsnapshot.h"

namespace ondo {

namespace {

// Installs window.__ondoHighlight in the application world and reads the
// documents: [{text, body}] for the top document, then one per frame
// (null when it cannot be read).
const char* kReadScript = R"JS(
(function () {
  var BLOCK = {P:1, DIV:1, TR:1, LI:1, H1:1, H2:1, H3:1, H4:1, H5:1, H6:1, TABLE:1, UL:1, OL:1, PRE:1,
               BLOCKQUOTE:1, DL:1, DT:1, DD:1, HR:1, ADDRESS:1, FORM:1, FIELDSET:1, CENTER:1, SECTION:1,
               ARTICLE:1, HEADER:1, FOOTER:1, NAV:1, ASIDE:1};
  var SKIP = {SCRIPT:1, STYLE:1, NOSCRIPT:1, TEMPLATE:1};
  function read(doc) {
    var state = {doc: doc, segs: [], text: ''};
    var body = doc.body;
    if (!body) return {state: state, body: false};
    var walker = doc.createTreeWalker(body, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
    var text = [], length = 0, last = '';
    var node;
    while ((node = walker.nextNode())) {
      if (node.nodeType === 3) {
        var parent = node.parentNode;
        if (!parent || SKIP[parent.nodeName] || !node.data.length) continue;
        state.segs.push({node: node, start: length, len: node.data.length});
        text.push(node.data);
        length += node.data.length;
        last = node.data.charAt(node.data.length - 1);
      } else if (SKIP[node.nodeName]) {
        continue;
      } else if ((node.nodeName === 'BR' || BLOCK[node.nodeName]) && length > 0 && last !== '\u2029') {
        text.push('\u2029');
        length += 1;
        last = '\u2029';
      }
    }
    state.text = text.join('');
    return {state: state, body: true};
  }
  var docs = [], out = [];
  var top = read(document);
  docs.push(top.state);
  out.push({text: top.state.text, body: top.body});
  for (var i = 0; i < window.frames.length; ++i) {
    var doc = null;
    try { doc = window.frames[i].document; } catch (e) { doc = null; }
    if (!doc) { docs.push(null); out.push(null); continue; }
    var frame = read(doc);
    docs.push(frame.state);
    out.push({text: frame.state.text, body: frame.body});
  }
  function split(state, at) {
    var segs = state.segs, lo = 0, hi = segs.length - 1;
    while (lo <= hi) {
      var mid = (lo + hi) >> 1, s = segs[mid];
      if (at <= s.start) hi = mid - 1;
      else if (at >= s.start + s.len) lo = mid + 1;
      else {
        var rest = s.node.splitText(at - s.start);
        segs.splice(mid + 1, 0, {node: rest, start: at, len: s.len - (at - s.start)});
        s.len = at - s.start;
        return;
      }
    }
  }
  function pieces(state, a, b) {
    split(state, a);
    split(state, b);
    var found = [];
    for (var i = 0; i < state.segs.length; ++i) {
      var s = state.segs[i];
      if (s.start >= b) break;
      if (s.start >= a && s.start + s.len <= b) found.push(s.node);
    }
    return found;
  }
  function wrap(node) {
    var parent = node.parentNode;
    if (parent.nodeType === 1 && parent.hasAttribute('data-ondo-hit') && parent.childNodes.length === 1) return parent;
    var span = node.ownerDocument.createElement('span');
    span.setAttribute('data-ondo-hit', '');
    parent.insertBefore(span, node);
    span.appendChild(node);
    return span;
  }
  window.__ondoHighlight = {
    docs: docs,
    style: function (index, a, b, back, bold) {
      var state = docs[index];
      if (!state) return;
      pieces(state, a, b).forEach(function (node) {
        var span = wrap(node);
        if (back !== null) span.style.backgroundColor = back;
        if (bold !== null) span.style.fontWeight = bold ? 'bold' : '';
      });
    },
    scroll: function (index, a, b) {
      var state = docs[index];
      if (!state) return;
      var found = pieces(state, a, Math.max(b, a + 1));
      if (found.length) wrap(found[0]).scrollIntoView(true);
    }
  };
  return out;
})()
)JS";

// One document as it was read, shared by its surface and the ranges made from it, so a colour set
// through one range is seen through another. The page pointer clears itself when the page is
// destroyed, and later changes then reach only the record.
struct TWebDocument {
  QPointer<QWebEnginePage> page;
  // Place in the script's docs array: 0 is the top document, 1 its first frame.
  int index = 0;
  std::shared_ptr<const TTextSnapshot> text;
  std::vector<int32_t> back;  // per code point, -1 none
  std::vector<bool> bold;

  void Send(const QString& script) const {
    // This has to be the script world the read script ran in, because window.__ondoHighlight does
    // not exist in the others.
    if (page) page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
  }
};

class TWebRange : public TTextSnapshotRange {
 public:
  // The base class is initialised before doc_, so the text is taken from the document before the
  // pointer is moved away.
  TWebRange(std::shared_ptr<TWebDocument> document, int32_t start, int32_t end)
      : TTextSnapshotRange(document->text, start, end), doc_(std::move(document)) {}

  std::unique_ptr<THighlightRange> Duplicate() const override {
    return std::make_unique<TWebRange>(doc_, Start(), End());
  }
  // Answers for the first code point only. A colour that comes from the page's own styles is not
  // known here and gives -1, as does an empty range.
  int32_t BackColor() const override { return End() > Start() ? doc_->back[static_cast<size_t>(Start())] : -1; }
  void SetBackColor(int32_t rgb) override {
    for (int32_t i = Start(); i < End(); ++i) doc_->back[static_cast<size_t>(i)] = rgb;
    // For -1 CssColour is empty, so the script receives '' and takes the span's colour off again;
    // the null leaves the weight as it is.
    Style(QStringLiteral("'%1'").arg(CssColour(rgb)), QStringLiteral("null"));
  }
  bool Bold() const override { return End() > Start() && doc_->bold[static_cast<size_t>(Start())]; }
  void ToggleBold() override {
    // The first code point decides for the whole range: if it is bold and the rest is not, all of
    // it ends up not bold. Switching off clears the span's own weight, so text in a heading falls
    // back to the heading's style.
    const bool to = !Bold();
    for (int32_t i = Start(); i < End(); ++i) doc_->bold[static_cast<size_t>(i)] = to;
    Style(QStringLiteral("null"), to ? QStringLiteral("true") : QStringLiteral("false"));
  }
  void ScrollIntoView() override {
    // The script widens an empty range by one unit, 5 to 5 becoming 5 to 6, so that there can be
    // text to wrap and scroll to.
    doc_->Send(QStringLiteral("window.__ondoHighlight && window.__ondoHighlight.scroll(%1, %2, %3)")
                  .arg(doc_->index)
                  .arg(StartUtf16())
                  .arg(EndUtf16()));
  }

 private:
  // Both arguments are finished JavaScript literals, with null meaning no change. Offsets go out
  // in UTF-16 units because the script counts string units: behind a single emoji, code point 1 is
  // unit 2.
  void Style(const QString& back, const QString& bold) {
    doc_->Send(QStringLiteral("window.__ondoHighlight && window.__ondoHighlight.style(%1, %2, %3, %4, %5)")
                  .arg(doc_->index)
                  .arg(StartUtf16())
                  .arg(EndUtf16())
                  .arg(back, bold));
  }

  std::shared_ptr<TWebDocument> doc_;
};

class TWebSurface : public THighlightSurface {
 public:
  TWebSurface(QWebEnginePage* page, int index, const QVariantMap& read)
      : hasBody_(read.value("body").toBool()), doc_(std::make_shared<TWebDocument>()) {
    doc_->page = page;
    doc_->index = index;
    doc_->text = std::make_shared<const TTextSnapshot>(read.value("text").toString());
    // One entry per code point of the text, so the start of a range that is not empty is a valid
    // index into both vectors.
    doc_->back.assign(static_cast<size_t>(doc_->text->map.Length()), -1);
    doc_->bold.assign(static_cast<size_t>(doc_->text->map.Length()), false);
  }

  int32_t FrameCount() override { return static_cast<int32_t>(frames_.size()); }
  THighlightSurface* Frame(int32_t index) override {
    return index >= 0 && index < FrameCount() ? frames_[static_cast<size_t>(index)].get() : nullptr;
  }
  std::unique_ptr<THighlightRange> BodyRange() override {
    // Only a missing body gives null; a body without text still gives a range, from 0 to 0.
    if (!hasBody_) return nullptr;
    return std::make_unique<TWebRange>(doc_, 0, doc_->text->map.Length());
  }
  bool ReadyComplete() override { return !doc_->page.isNull(); }

  std::vector<std::unique_ptr<TWebSurface>> frames_;  // null: not readable

 private:
  bool hasBody_;
  std::shared_ptr<TWebDocument> doc_;
};

}  // namespace

QString CssColour(int32_t rgb) {
  if (rgb < 0) return QString();
  // Keeps the low 24 bits and pads to six digits, so 255 becomes #0000FF and not #FF.
  return QStringLiteral("#%1").arg(static_cast<uint>(rgb) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// The attribute name must stay the one that wrap sets in the read script. A span stays in the page
// after its colour is taken back, so such a hit is still found, and first means first in document
// order.
QString FirstMarkRectScript() {
  return QStringLiteral(
      "(function(){var e=document.querySelector('[data-ondo-hit]');if(!e)return null;"
      "var r=e.getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()");
}

void ReadWebHighlightSurface(QWebEnginePage* page, std::function<void(std::unique_ptr<THighlightSurface>)> done) {
  if (!page) {
    done(nullptr);
    return;
  }
  // The answer arrives later, and the page may have been destroyed by then.
  QPointer<QWebEnginePage> guard(page);
  page->runJavaScript(QString::fromUtf8(kReadScript), QWebEngineScript::ApplicationWorld,
                      [guard, done](const QVariant& result) {
                        const QVariantList docs = result.toList();
                        // A script that failed gives a result that is no list, which toList turns
                        // into an empty one.
                        if (!guard || docs.isEmpty()) {
                          done(nullptr);
                          return;
                        }
                        auto top = std::make_unique<TWebSurface>(guard.data(), 0, docs[0].toMap());
                        for (int i = 1; i < docs.size(); ++i) {
                          if (docs[i].isNull()) {
                            // The null holds the frame's place, so Frame(n) stays the page's
                            // window.frames[n], which is entry n + 1 of the list.
                            top->frames_.push_back(nullptr);
                          } else {
                            top->frames_.push_back(std::make_unique<TWebSurface>(guard.data(), i, docs[i].toMap()));
                          }
                        }
                        done(std::move(top));
                      });
}

}  // namespace ondo
