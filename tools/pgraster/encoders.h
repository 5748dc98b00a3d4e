// Byte streams and the stream encoders of pgraster's own writers: LZW (for
// GIF and PostScript), ASCII85 and PostScript run-length encoding. Every
// encoder passes its output on to another sink; Put and Finish answer false
// once a write failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pgraster {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Put(const unsigned char* data, size_t n) = 0;
  bool Put(const std::string& text) { return Put(reinterpret_cast<const unsigned char*>(text.data()), text.size()); }
  bool PutByte(unsigned char b) { return Put(&b, 1); }
};

class FileSink : public ByteSink {
 public:
  explicit FileSink(FILE* f) : f_(f) {}
  bool Put(const unsigned char* data, size_t n) override { return fwrite(data, 1, n, f_) == n; }
  using ByteSink::Put;

 private:
  FILE* f_;
};

// Little-endian integers into a byte buffer.
void AppendLe(std::vector<unsigned char>& out, uint64_t value, int bytes);

// LZW as GIF (least significant bit first, code width grows when the table
// reaches a power of two) or PostScript (most significant bit first, one code
// early). FULL is ordinary LZW; RUNS extends a string only by repeating its
// one colour (run-length coding inside an LZW stream); LITERALS sends every
// symbol as its own code and clears the table before the code width grows.
class LzwEncoder {
 public:
  enum Mode { FULL, RUNS, LITERALS };
  LzwEncoder(ByteSink& out, int symbolBits, bool msbFirst, int earlyChange, Mode mode);
  bool Put(const unsigned char* symbols, size_t n);
  bool Finish();  // the last string, the end code and the padding bits

 private:
  void Emit(int code);
  void Clear();

  ByteSink& out_;
  const int symbolBits_, clearCode_, earlyChange_;
  const bool msbFirst_;
  const Mode mode_;
  std::vector<uint16_t> child_;  // (string code << 8 | symbol) -> code, 0 when none
  int next_ = 0;                 // next code the encoder assigns
  int decoderNext_ = 0;          // next code the decoder assigns
  bool decoderFirst_ = true;     // the decoder's next code follows a clear
  int width_ = 0;
  int prefix_ = -1;
  int runSymbol_ = 0;
  uint32_t bits_ = 0;
  int bitCount_ = 0;
  std::vector<unsigned char> buffer_;
  bool ok_ = true;
};

// A stream encoder: what is Put is coded (Code) and passed on to out_;
// Finish ends the coded stream.
class FilterSink : public ByteSink {
 public:
  explicit FilterSink(ByteSink& out) : out_(out) {}
  bool Put(const unsigned char* data, size_t n) final { return Code(data, n); }
  using ByteSink::Put;
  virtual bool Finish() = 0;

 protected:
  virtual bool Code(const unsigned char* data, size_t n) = 0;
  ByteSink& out_;
};

// ASCII85 in lines of 76 characters, ended by "~>".
class Ascii85Sink : public FilterSink {
 public:
  using FilterSink::FilterSink;
  bool Finish() override;

 private:
  bool Code(const unsigned char* data, size_t n) override;
  bool Group(const unsigned char* four, int n);
  unsigned char pending_[4] = {};
  int count_ = 0;
  int column_ = 0;
  std::string line_;
  bool ok_ = true;
};

// Hexadecimal in lines of 78 characters.
class HexSink : public FilterSink {
 public:
  using FilterSink::FilterSink;
  bool Finish() override { return out_.Put(line_ + "\n") && ok_; }

 private:
  bool Code(const unsigned char* data, size_t n) override;
  std::string line_;
  bool ok_ = true;
};

// PostScript run-length encoding (the RunLengthDecode filter's input); each
// Put is coded on its own (rows), Finish adds the end marker.
class RunLengthSink : public FilterSink {
 public:
  using FilterSink::FilterSink;
  bool Finish() override { return out_.PutByte(128); }

 private:
  bool Code(const unsigned char* data, size_t n) override;
  std::vector<unsigned char> code_;
};

}  // namespace pgraster
