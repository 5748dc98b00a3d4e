/*
 * Codes bytes as LZW, ASCII85, hexadecimal or run lengths and pushes the result into another
 * ByteSink. Put may be called repeatedly, with unfinished strings, groups or lines kept in members
 * between calls, and Finish must follow once to flush them and write the end mark. Run lengths are
 * the exception, as each Put is coded completely on its own. The encoders with an ok_ flag keep it
 * false after a failed write, so a later success cannot hide the failure.
 */
#include "encoders.h"

namespace pgraster {

void AppendLe(std::vector<unsigned char>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// ---- LZW ----

LzwEncoder::LzwEncoder(ByteSink& out, int symbolBits, bool msbFirst, int earlyChange, Mode mode)
    : out_(out), symbolBits_(symbolBits), clearCode_(1 << symbolBits), earlyChange_(earlyChange),
      msbFirst_(msbFirst), mode_(mode) {
  // One slot for each pair of a 12-bit string code and a symbol byte; LITERALS never looks strings
  // up and does without the table.
  if (mode_ != LITERALS) child_.assign(size_t{4096} << 8, 0);
  width_ = symbolBits_ + 1;
  Clear();
}

void LzwEncoder::Emit(int code) {
  if (msbFirst_) {
    bits_ = bits_ << width_ | static_cast<uint32_t>(code);
    bitCount_ += width_;
    while (bitCount_ >= 8) {
      bitCount_ -= 8;
      buffer_.push_back(static_cast<unsigned char>(bits_ >> bitCount_));
    }
    // Drops the bits already sent, so that later shifts cannot push stale ones into the output.
    bits_ &= (1u << bitCount_) - 1;
  } else {
    bits_ |= static_cast<uint32_t>(code) << bitCount_;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
      buffer_.push_back(static_cast<unsigned char>(bits_));
      bits_ >>= 8;
      bitCount_ -= 8;
    }
  }
  if (buffer_.size() >= 4096) {
    ok_ = out_.Put(buffer_.data(), buffer_.size()) && ok_;
    buffer_.clear();
  }
  // The decoder adds a table entry for every code but the first after a
  // clear, and reads wider codes from then on when the table grew to a power
  // of two (one code early with early change).
  if (code == clearCode_) return;
  if (!decoderFirst_) {
    ++decoderNext_;
    // With 8-bit symbols the width goes from 9 to 10 when decoderNext_ reaches 512, or 511 with an
    // early change of 1. Codes never get wider than 12 bits.
    if (decoderNext_ + earlyChange_ == (1 << width_) && width_ < 12) ++width_;
  }
  decoderFirst_ = false;
}

void LzwEncoder::Clear() {
  // The decoder still reads this code at the old width, so it must go out before width_ is reset
  // below.
  Emit(clearCode_);
  if (mode_ != LITERALS) std::fill(child_.begin(), child_.end(), 0);
  // The clear and end codes take two numbers: with 8-bit symbols they are 256 and 257, and the
  // first string is 258.
  next_ = decoderNext_ = clearCode_ + 2;
  decoderFirst_ = true;
  width_ = symbolBits_ + 1;
}

bool LzwEncoder::Put(const unsigned char* symbols, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const int c = symbols[i];
    if (prefix_ < 0) {
      prefix_ = runSymbol_ = c;
      continue;
    }
    const size_t key = static_cast<size_t>(prefix_) << 8 | static_cast<size_t>(c);
    if (mode_ == FULL || (mode_ == RUNS && c == runSymbol_)) {
      // Zero can mean "no entry" because assigned codes start at clearCode_ + 2.
      if (child_[key]) {
        prefix_ = child_[key];
        continue;
      }
    }
    Emit(prefix_);
    if (mode_ != LITERALS) child_[key] = static_cast<uint16_t>(next_);
    // The clear below, once this reaches 4093, keeps string codes within 12 bits.
    ++next_;
    prefix_ = runSymbol_ = c;
    // Literals: a clear while the next code still has the first width.
    if (mode_ == LITERALS ? decoderNext_ + earlyChange_ + 1 >= (1 << (symbolBits_ + 1)) : next_ >= 4093) Clear();
  }
  return ok_;
}

bool LzwEncoder::Finish() {
  if (prefix_ >= 0) Emit(prefix_);
  prefix_ = -1;
  Emit(clearCode_ + 1);
  // Leftover bits are padded with zeros: on the right when the most significant bit goes first, on
  // the left otherwise.
  if (bitCount_ > 0) buffer_.push_back(static_cast<unsigned char>(msbFirst_ ? bits_ << (8 - bitCount_) : bits_));
  bitCount_ = 0;
  bits_ = 0;
  ok_ = out_.Put(buffer_.data(), buffer_.size()) && ok_;
  buffer_.clear();
  return ok_;
}

// ---- ASCII85 ----

bool Ascii85Sink::Group(const unsigned char* four, int n) {
  // A short last group is padded with zero bytes but sends only n + 1 digits: the single byte 65
  // gives "5l". The abbreviation 'z' stands for four real zero bytes, so a short group must not
  // use it.
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | (i < n ? four[i] : 0);
  if (n == 4 && v == 0) {
    line_ += 'z';
  } else {
    char digits[5];
    for (int i = 4; i >= 0; --i) {
      digits[i] = static_cast<char>('!' + v % 85);
      v /= 85;
    }
    line_.append(digits, static_cast<size_t>(n + 1));
  }
  // Groups are not split, so a line ends somewhere between 76 and 80 characters.
  if (line_.size() >= 76) {
    ok_ = out_.Put(line_ + "\n") && ok_;
    line_.clear();
  }
  return ok_;
}

bool Ascii85Sink::Code(const unsigned char* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    pending_[count_++] = data[i];
    if (count_ == 4) {
      Group(pending_, 4);
      count_ = 0;
    }
  }
  return ok_;
}

bool Ascii85Sink::Finish() {
  if (count_ > 0) Group(pending_, count_);
  count_ = 0;
  ok_ = out_.Put(line_ + "~>\n") && ok_;
  line_.clear();
  return ok_;
}

// ---- hexadecimal ----

bool HexSink::Code(const unsigned char* data, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    line_ += kDigits[data[i] >> 4];
    line_ += kDigits[data[i] & 15];
    if (line_.size() >= 78) {
      ok_ = out_.Put(line_ + "\n") && ok_;
      line_.clear();
    }
  }
  return ok_;
}

// ---- run length ----

bool RunLengthSink::Code(const unsigned char* data, size_t n) {
  code_.clear();
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 128 && data[i + run] == data[i]) ++run;
    if (run >= 2) {
      // A run of 5 is stored as 252, and literals are stored as their count minus 1. Runs give
      // 129..255 and literals 0..127, which leaves 128 free for the end marker.
      code_.push_back(static_cast<unsigned char>(257 - run));
      code_.push_back(data[i]);
      i += run;
      continue;
    }
    // Literal bytes up to the next run of at least three.
    size_t start = i;
    while (i < n && i - start < 128) {
      // A mere pair inside literals stays there, since breaking off for it would save nothing. The
      // first byte differs from its successor here, so the loop takes at least one byte.
      if (i + 2 < n && data[i] == data[i + 1] && data[i] == data[i + 2]) break;
      ++i;
    }
    code_.push_back(static_cast<unsigned char>(i - start - 1));
    code_.insert(code_.end(), data + start, data + i);
  }
  return out_.Put(code_.data(), code_.size());
}

}  // namespace pgraster
