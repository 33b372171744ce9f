/*
 * Builds the HTML of a recorded session as text added to a Buffer, and leaves writing the file to
 * the caller. The head opens body and main, step sections follow, and appendPageEnd closes what
 * the head opened, so the parts must be added in that order. Dialogue arrives as finished HTML,
 * made with the typed-line and key helpers, and is copied as it is, whereas captions and the
 * program's name are escaped here.
 */
#include "page.h"

#include "moves_html.h"
#include "record_assets.h"
#include "svg.h"

namespace listview {
namespace {

// Ends a part of the page that is shown only once it is whole.
constexpr const char* kWhole = "<span class=\"whole\"></span>";

}  // namespace

// The moves flag brings in the style, script, buttons and sources that the moves need, so it
// should agree with whether appendStep is later given a numbering.
void appendPageHead(Buffer& out, const char* program, bool moves) {
  append(out,
         "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
  appendEscaped(out, program);
  append(out, ": a recorded session</title>\n");
  append(out, "<style>\n");
  append(out, assets::pageStyle);
  append(out, svgStyle());
  if (moves) {
    append(out, movesStyle());
  }
  // Inline scripts in the head run in the order they stand, before the body has been parsed, so
  // none of them can find a step at that moment.
  append(out, "</style>\n<script>\n");
  append(out, svgScript());
  append(out, "</script>\n<script>\n");
  append(out, assets::pageScript);
  append(out, "</script>\n");
  if (moves) {
    append(out, "<script>\n");
    append(out, movesScript());
    append(out, "</script>\n");
  }
  append(out, "</head>\n<body>\n");
  appendArrowHeads(out);
  append(out, "<header>\n<h1>");
  appendEscaped(out, program);
  append(out, "</h1>\n<p>A recorded session: the dialogue, and the list after each step.</p>\n");
  append(out,
         "<nav aria-label=\"Steps\"><button type=\"button\" id=\"previous\">Previous</button>"
         "<span id=\"counter\" aria-live=\"polite\"></span>"
         "<button type=\"button\" id=\"next\">Next</button>");
  if (moves) {
    append(out,
           "<button type=\"button\" id=\"previous-move\">Previous move</button>"
           "<span id=\"move-counter\" aria-live=\"polite\"></span>"
           "<button type=\"button\" id=\"next-move\">Next move</button>");
  }
  append(out, "</nav>\n</header>\n");
  if (moves) {
    appendSources(out);
  }
  append(out, "<aside aria-label=\"What the marks mean\">\n");
  append(out, svgLegend());
  append(out, "</aside>\n<main>\n");
}

// Adds one complete section. The heading reads "Step 3: caption (1 node)", or "Step 3 (0 nodes)"
// when the caption is empty.
std::size_t appendStep(Buffer& out, std::size_t number, const Snapshot& snapshot, Detail detail,
                       const Buffer& dialogue, NodeNumbering* numbering) {
  const auto n = static_cast<long long>(number);
  append(out, "<section class=\"step\" id=\"step-");
  appendNumber(out, n);
  // With scripts the step's markup stays text until the step is shown
  // (page.js), so a page of many thousands of steps opens at once; without
  // them it is the page's own markup, every step shown.
  append(out, "\">\n<noscript>\n<h2>Step ");
  appendNumber(out, n);
  if (!snapshot.caption.empty()) {
    append(out, ": ");
    appendEscaped(out, snapshot.caption.data(), snapshot.caption.size());
  }
  append(out, " (");
  appendNumber(out, static_cast<long long>(snapshot.length));
  append(out, snapshot.length == 1 ? " node)" : " nodes)");
  // A line break right after <pre> is dropped by HTML parsers: this one
  // stands for it, so a dialogue that begins with a line break keeps it.
  append(out, "</h2>\n<pre class=\"dialogue\">\n");
  // Taken after the opening tag and its line break. Because the dialogue is copied unchanged, an
  // offset inside it carries over by addition: a slot at 40 in the dialogue, with 900 returned
  // here, lies at 940 in this buffer.
  const std::size_t at = out.size;
  append(out, dialogue);
  append(out, "</pre>\n<div class=\"view\">");
  if (numbering != nullptr) {
    // Must come before the drawing and the moves, so that both show a node under the same number.
    renumber(*numbering, snapshot);
    const NodeNumbers numbers = numbersOf(*numbering);
    drawSvg(out, snapshot, detail, &numbers);
  } else {
    drawSvg(out, snapshot, detail);
  }
  append(out, "</div>\n");
  if (numbering != nullptr) {
    appendMoves(out, snapshot, *numbering);
  }
  append(out, "</noscript>\n");
  // Stands outside noscript, whose content is mere text when scripts run, so the mark is an
  // element either way. Being last, it is missing from a section that was cut short.
  append(out, kWhole);
  append(out, "\n</section>\n");
  return at;
}

// Has no section or whole mark of its own: appendPageEnd places this inside the end section, and
// that section's mark covers it.
void appendAtExit(Buffer& out, const Snapshot& snapshot, Detail detail) {
  append(out, "<h2 class=\"at-exit\">");
  appendEscaped(out, snapshot.caption.data(), snapshot.caption.size());
  append(out, "</h2>\n<div class=\"view at-exit\">");
  drawSvg(out, snapshot, detail);
  append(out, "</div>\n");
}

// Closes the document whether or not the session finished; the flag changes just the closing
// sentence. Empty dialogue gets no pre element, and an empty atExit adds nothing.
void appendPageEnd(Buffer& out, const Buffer& dialogue, bool finished, const Buffer& atExit) {
  append(out, "<section class=\"end\">\n");
  if (dialogue.size > 0) {
    append(out, "<pre class=\"dialogue\">\n");
    append(out, dialogue);
    append(out, "</pre>\n");
  }
  append(out, atExit);
  append(out, finished ? "<p>The session ended here.</p>\n"
                       : "<p>The record stops here: the session goes on after this.</p>\n");
  append(out, kWhole);
  append(out, "\n</section>\n</main>\n</body>\n</html>\n");
}

// The line break after the closing tag shows inside the dialogue's pre element, and so stands for
// the line end the caller left out.
void appendTyped(Buffer& out, const char* bytes, std::size_t count) {
  append(out, "<kbd class=\"typed\">");
  appendEscaped(out, bytes, count);
  append(out, "</kbd>\n");
}

// Uses the same markup as appendTyped, so a slot filled later looks like any typed line. In an
// empty buffer the result is 19, the length of the opening tag. Text put there must already be
// escaped.
std::size_t appendTypedSlot(Buffer& out) {
  append(out, "<kbd class=\"typed\">");
  const std::size_t at = out.size;
  append(out, "</kbd>\n");
  return at;
}

// Keys without a visible character are written by name, with both codes for Enter and both for
// Backspace giving one name. Unlike a typed line, a key adds no line break.
void appendKey(Buffer& out, unsigned char key) {
  append(out, "<kbd class=\"key\">");
  switch (key) {
    case '\r':
    case '\n':
      append(out, "Enter");
      break;
    case '\x1b':
      append(out, "Esc");
      break;
    case ' ':
      append(out, "Space");
      break;
    case '\t':
      append(out, "Tab");
      break;
    case '\x7f':
    case '\b':
      append(out, "Backspace");
      break;
    default: {
      const char byte = static_cast<char>(key);
      // The single byte has no terminator, so its length is passed; escaping keeps a key such as
      // '<' from being read as markup.
      appendEscaped(out, &byte, 1);
    }
  }
  append(out, "</kbd>");
}

}  // namespace listview
