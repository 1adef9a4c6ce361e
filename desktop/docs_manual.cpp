// SPDX-License-Identifier: GPL-3.0-or-later
// The manual's sections as troff, so that orvane(1) says what the manual
// says of the window: its headings, paragraphs, tables and lists, with
// <b>, <kbd> and <code> in bold. Only the markup the manual uses is known;
// any other tag is left out and its text kept.
#include <cctype>
#include <string>

#include "docs_output.h"

namespace {

std::string decode_entities(const std::string& text) {
  static const struct {
    const char* entity;
    char c;
  } known[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&amp;", '&'}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& k : known) {
      const std::string e = k.entity;
      if (text.compare(i, e.size(), e) == 0) {
        out += k.c;
        i += e.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

class RoffWriter {
public:
  // Manual text: backslashes and hyphens escaped, runs of white space one
  // blank (also across the tags between them).
  void text(const std::string& t) {
    for (char c : decode_entities(t)) {
      if (std::isspace(static_cast<unsigned char>(c))) {
        if (!line_.empty() && line_.back() != ' ') line_ += ' ';
      } else if (c == '\\') {
        line_ += "\\e";
      } else if (c == '-') {
        line_ += "\\-";
      } else {
        line_ += c;
      }
    }
  }
  void inline_code(const char* code) { line_ += code; }
  // Ends the running line and starts a request ("" for none).
  void request(const std::string& r) {
    flush();
    if (!r.empty()) out_ += r + "\n";
  }
  std::string done() {
    flush();
    return out_;
  }

private:
  void flush() {
    size_t start = line_.find_first_not_of(' ');
    if (start != std::string::npos) {
      std::string line = line_.substr(start);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      // A line may not start with a control character.
      if (line[0] == '.' || line[0] == '\'') line.insert(0, "\\&");
      out_ += line + "\n";
    }
    line_.clear();
  }
  std::string out_, line_;
};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string docs_manual_roff(const std::string& html) {
  RoffWriter out;
  size_t at = html.find("<h2>");
  const size_t end = html.find("</body>");
  bool firstCell = false;
  while (at != std::string::npos && at < end) {
    const size_t open = html.find('<', at);
    if (open == std::string::npos || open >= end) break;
    if (open > at) out.text(html.substr(at, open - at));
    const size_t close = html.find('>', open);
    if (close == std::string::npos) break;
    const std::string tag = html.substr(open + 1, close - open - 1);
    at = close + 1;
    if (tag == "h2" || tag == "h3") {
      // The heading's text is one request's argument.
      const size_t stop = html.find("</" + tag + ">", at);
      std::string heading;
      for (size_t i = at; i < stop && i < end; ++i) {
        if (html[i] == '<') i = html.find('>', i);
        else heading += html[i];
      }
      RoffWriter title;
      title.text(tag == "h2" ? upper(heading) : heading);
      std::string text = title.done();
      if (!text.empty() && text.back() == '\n') text.pop_back();
      out.request((tag == "h2" ? ".SH " : ".SS ") + text);
      at = stop + tag.size() + 3;
    } else if (tag == "p") {
      out.request(".PP");
    } else if (tag == "li") {
      out.request(".IP \\(bu 2");
    } else if (tag == "/ul" || tag == "/table") {
      out.request(".PP");
    } else if (tag == "tr") {
      out.request(".TP");
      firstCell = true;
    } else if (tag == "/td") {
      if (firstCell) out.request("");
      firstCell = false;
    } else if (tag == "b" || tag == "kbd" || tag == "code") {
      out.inline_code("\\fB");
    } else if (tag == "/b" || tag == "/kbd" || tag == "/code") {
      out.inline_code("\\fR");
    } else if (tag == "br") {
      out.request(".br");
    }
  }
  return out.done();
}
