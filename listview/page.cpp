/*
 * Builds the HTML of a recorded session by appending to a Buffer, in pieces whose tags only
 * balance when joined in order: appendPageHead leaves <main> open, each appendStep adds one closed
 * section inside it, and appendPageEnd closes the document. No state is kept here, so the caller
 * numbers the steps and holds the dialogue. That dialogue is built beforehand with appendTyped,
 * appendTypedSlot and appendKey, then copied in unescaped, while captions, the program name and
 * typed bytes are escaped on the way. Style, script and markup are tied together by class names
 * and ids, so a rename in one must be made in the others.
 */
#include "page.h"

#include "svg.h"

namespace listview {
namespace {

// The style element is left open here, and appendPageHead closes it. The rule that hides a section
// without a .whole child needs its !important: the print rules set display:grid on sections with
// more specific selectors and would otherwise bring back a step that was cut short. Rules under
// html.js take effect only once the script has set that class, so without scripts no step is
// hidden for its position.
constexpr const char* kStyle = R"(<style>
:root{color-scheme:light;--ink:#1b1b1b;--muted:#5a5a5a;--paper:#fff;--panel:#f5f5f2;--new:#1a7f37;--rewired:#b35900;--gone:#b3261e;--typed:#0b57d0}
*{box-sizing:border-box}
body{margin:0;font:16px/1.45 system-ui,sans-serif;color:var(--ink);background:var(--paper)}
header{padding:.75rem 1rem;border-bottom:1px solid #ddd;background:var(--paper)}
h1{font-size:1.2rem;margin:0}
header p{margin:.2rem 0 0;color:var(--muted)}
nav{display:none;gap:.5rem;align-items:center;margin-top:.5rem;flex-wrap:wrap}
nav button{font:inherit;padding:.35rem .9rem;border:1px solid #888;border-radius:.4rem;background:#fff;cursor:pointer}
nav button:disabled{opacity:.45;cursor:default}
#counter{min-width:8ch;font-variant-numeric:tabular-nums}
main{padding:0 1rem 2rem}
section{display:grid;grid-template-columns:minmax(0,1fr) minmax(0,1fr);gap:0 1.5rem;align-items:start;scroll-margin-top:6rem}
h2{grid-column:1/-1;font-size:1rem;margin:1.2rem 0 .3rem;color:var(--muted)}
pre.dialogue{grid-column:1;margin:0;padding:.2rem .6rem;background:var(--panel);font:14px/1.4 ui-monospace,monospace;white-space:pre-wrap;overflow-wrap:anywhere}
kbd{font:inherit;color:var(--typed);font-weight:600}
kbd.typed::after{content:" \23CE";font-weight:400;opacity:.6}
kbd.key{border:1px solid var(--typed);border-radius:.25rem;padding:0 .25rem}
.view{grid-column:2;overflow-x:auto}
.view svg{display:block;max-width:100%;height:auto}
.end p{grid-column:1/-1;color:var(--muted);font-style:italic}
.whole{display:none}
section:not(:has(> .whole)){display:none !important}
main:not(:has(> section.end > .whole))::after{display:block;content:"The record stops here: the session went on, or was cut, after the last step shown.";margin-top:1.2rem;color:var(--muted);font-style:italic}
@media (max-width:46rem){section{grid-template-columns:minmax(0,1fr)}.view{grid-column:1;margin-top:.5rem}}
html.js nav{display:flex}
html.js header{position:sticky;top:0;z-index:1}
html.js section.after,html.js section.end.after{display:none}
html.js section.before h2,html.js section.before .view{display:none}
html.js section.before pre.dialogue{opacity:.75}
html.js main.past::after{display:none}
@media print{
html.js nav{display:none}
html.js header{position:static}
html.js section.before,html.js section.after,html.js section.end.after{display:grid}
html.js section.before h2,html.js section.before .view{display:block}
html.js section.before pre.dialogue{opacity:1}
section.step{break-after:page;break-inside:avoid;grid-template-columns:minmax(0,1fr)}
.view{grid-column:1;margin-top:.5rem}
}
)";

// Moves through the steps: the current one shows its dialogue and its list,
// the ones before it their dialogue only, the ones after nothing. It runs
// once the page is read, whole or cut short: a step counts only when it is
// whole, and a step cut short stays hidden.
constexpr const char* kScript = R"(<script>
document.documentElement.className='js';
document.addEventListener('DOMContentLoaded',function(){
var main=document.querySelector('main');
var whole=function(section){return section.querySelector(':scope>.whole')!==null;};
var steps=Array.prototype.filter.call(document.querySelectorAll('main>section.step'),whole);
var end=document.querySelector('main>section.end');
var counter=document.getElementById('counter');
var previous=document.getElementById('previous');
var next=document.getElementById('next');
var current=0;
function show(index,scroll){
  current=Math.max(0,Math.min(index,steps.length-1));
  for(var i=0;i<steps.length;i++){
    steps[i].classList.toggle('before',i<current);
    steps[i].classList.toggle('current',i===current);
    steps[i].classList.toggle('after',i>current);
  }
  var past=steps.length>0&&current<steps.length-1;
  if(end){end.classList.toggle('after',past);}
  main.classList.toggle('past',past);
  counter.textContent=steps.length?'Step '+(current+1)+' of '+steps.length:'No steps';
  previous.disabled=current<=0;
  next.disabled=current>=steps.length-1;
  if(scroll&&steps.length){steps[current].scrollIntoView({block:'start'});}
}
previous.addEventListener('click',function(){show(current-1,true);});
next.addEventListener('click',function(){show(current+1,true);});
document.addEventListener('keydown',function(event){
  if(event.altKey||event.ctrlKey||event.metaKey||event.shiftKey){return;}
  if(event.key==='ArrowLeft'){show(current-1,true);event.preventDefault();}
  if(event.key==='ArrowRight'){show(current+1,true);event.preventDefault();}
});
var match=/^#step-(\d+)$/.exec(location.hash);
show(match?Number(match[1])-1:0,!!match);
});
</script>
)";

// Ends a part of the page that is shown only once it is whole.
constexpr const char* kWhole = "<span class=\"whole\"></span>";

}  // namespace

void appendPageHead(Buffer& out, const char* program) {
  append(out,
         "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
  appendEscaped(out, program);
  append(out, ": a recorded session</title>\n");
  append(out, kStyle);
  // Goes inside the style element that kStyle opened, so it has to come before the closing tag
  // below.
  append(out, svgStyle());
  append(out, "</style>\n");
  append(out, kScript);
  append(out, "</head>\n<body>\n");
  // Written once, ahead of the first step, while drawSvg runs again for each step.
  appendArrowHeads(out);
  append(out, "<header>\n<h1>");
  appendEscaped(out, program);
  append(out, "</h1>\n<p>A recorded session: the dialogue, and the list after each step.</p>\n");
  // The script finds these buttons and the counter by id when the page has loaded, and the style
  // keeps the nav hidden unless scripts run. <main> stays open for the sections to come.
  append(out,
         "<nav aria-label=\"Steps\"><button type=\"button\" id=\"previous\">Previous</button>"
         "<span id=\"counter\" aria-live=\"polite\"></span>"
         "<button type=\"button\" id=\"next\">Next</button></nav>\n</header>\n<main>\n");
}

// The returned offset lets the caller go on editing text inside the copied dialogue. A typed line
// at 40 to 45 in `dialogue` stands at 1040 to 1045 in `out` when 1000 is returned. It counts from
// the start of `out`, not of the page, so it is of no use once `out` is cleared.
std::size_t appendStep(Buffer& out, std::size_t number, const Snapshot& snapshot, Detail detail,
                       const Buffer& dialogue) {
  const auto n = static_cast<long long>(number);
  append(out, "<section class=\"step\" id=\"step-");
  appendNumber(out, n);
  append(out, "\">\n<h2>Step ");
  appendNumber(out, n);
  // Without a caption the heading reads "Step 3 (2 nodes)", with no stray colon.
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
  // Taken after the line break that follows <pre> and just before the copy, so offsets in
  // `dialogue` carry over by adding this alone.
  const std::size_t at = out.size;
  append(out, dialogue);
  append(out, "</pre>\n<div class=\"view\">");
  drawSvg(out, snapshot, detail);
  append(out, "</div>\n");
  // Must be a direct child of the section and come after the drawing: both the style and the
  // script look for it with a child selector, and a file cut before this point leaves the step
  // hidden and uncounted.
  append(out, kWhole);
  append(out, "\n</section>\n");
  return at;
}

// With `finished` false this closes a copy of the page while recording goes on, as appendPageSoFar
// does. An empty dialogue gets no <pre>, so no empty panel shows.
void appendPageEnd(Buffer& out, const Buffer& dialogue, bool finished) {
  append(out, "<section class=\"end\">\n");
  if (dialogue.size > 0) {
    append(out, "<pre class=\"dialogue\">\n");
    append(out, dialogue);
    append(out, "</pre>\n");
  }
  append(out, finished ? "<p>The session ended here.</p>\n"
                       : "<p>The record stops here: the session goes on after this.</p>\n");
  // Besides showing this section, the marker turns off the note that the style puts after <main>
  // while no whole end section is there.
  append(out, kWhole);
  append(out, "\n</section>\n</main>\n</body>\n</html>\n");
}

// The line break after the element stands for the typed line's own end, which `bytes` does not
// include; inside <pre> it shows as a break.
void appendTyped(Buffer& out, const char* bytes, std::size_t count) {
  append(out, "<kbd class=\"typed\">");
  appendEscaped(out, bytes, count);
  append(out, "</kbd>\n");
}

// Writes the same markup as appendTyped with nothing between the tags, so the two must stay alike.
// In an empty buffer it returns 19, the length of the opening tag. Text put there later goes in
// raw, so the caller escapes it first, as renderLine does.
std::size_t appendTypedSlot(Buffer& out) {
  append(out, "<kbd class=\"typed\">");
  const std::size_t at = out.size;
  append(out, "</kbd>\n");
  return at;
}

// Keys with no visible character are shown by name, and both codes for Enter and for Backspace
// give one name each. Unlike a typed line, no line break follows, so what the program writes next
// continues on the same line.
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
      // Escaped like other input, so a pressed "<" shows as a character and does not open a tag.
      const char byte = static_cast<char>(key);
      appendEscaped(out, &byte, 1);
    }
  }
  append(out, "</kbd>");
}

}  // namespace listview
