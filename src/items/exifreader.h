#pragma once
// Cexif: the built-in EXIF reader. Walks the sections of a JPEG file up to
// the start of the image data, decodes the Exif block (TIFF image file
// directories) into a fixed record, and takes the picture size from the
// frame header and the comment section.
//
// Every offset and count read from the file is checked against the block it
// points into: a hostile file ends the decoding with an error text, never
// with a read outside a buffer. Nothing is thrown; section buffers are freed
// by the destructor.

#include <cstdio>

struct tag_ExifInfo {
	char Version[5];
	char CameraMake[32];
	char CameraModel[40];
	char CameraName[256];  // image description
	char Creator[256];     // software
	char DateTime[20];     // DateTimeOriginal, "yyyy:mm:dd hh:mm:ss"
	int Height, Width;
	int Orientation;
	int IsColor;
	int Process;
	int FlashUsed;
	float FocalLength;
	float ExposureTime;
	float ApertureFNumber;
	float Distance;
	float CCDWidth;
	float ExposureBias;
	int Whitebalance;
	int MeteringMode;
	int ExposureProgram;
	int ISOequivalent;
	int CompressionLevel;
	float FocalplaneXRes;
	float FocalplaneYRes;
	float FocalplaneUnits;
	float Xresolution;
	float Yresolution;
	float ResolutionUnit;
	float Brightness;
	char Comments[1000];
	char Keywords[1000];
	unsigned char* ThumbnailPointer;  // inside the reader's section buffer
	unsigned ThumbnailSize;
	bool IsExif;
};
typedef tag_ExifInfo EXIFINFO;

class Cexif {
public:
	struct tag_Section_t {
		unsigned char* Data = nullptr;  // owned, with the two length bytes
		int Type = 0;
		unsigned Size = 0;
	};
	static constexpr int kMaxSections = 20;

	EXIFINFO* m_exifinfo;
	char m_szLastError[256];
	int ExifImageWidth = 0;
	int MotorolaOrder = 0;
	tag_Section_t Sections[kMaxSections];
	int SectionsRead = 0;
	bool freeinfo;
	int DirsRead = 0;  // directories decoded; a bound against link loops

	// Fills info (not owned); with null a zero-filled record of its own.
	explicit Cexif(EXIFINFO* info = nullptr);
	~Cexif();
	Cexif(const Cexif&) = delete;
	Cexif& operator=(const Cexif&) = delete;

	// Reads from the current position (the start of the file). True at the
	// start of the image data; false on an error of the section walk, at the
	// end of the image or for a file that is not a JPEG. The outcome of the
	// Exif block is m_exifinfo->IsExif.
	bool DecodeExif(FILE* hFile);

protected:
	bool process_EXIF(unsigned char* CharBuf, unsigned length);
	// dir and base point into the block [base, base + len).
	bool ProcessExifDir(unsigned char* DirStart, unsigned char* OffsetBase, unsigned ExifLength, EXIFINFO* pInfo,
		int depth);
	void process_COM(const unsigned char* Data, unsigned length);
	void process_SOFn(const unsigned char* Data, int marker, unsigned length);
	double ConvertAnyFormat(const unsigned char* ValuePtr, int Format);
	static int Get16m(const unsigned char* p);
	int Get16u(const unsigned char* p) const;
	long Get32s(const unsigned char* p) const;
	unsigned long Get32u(const unsigned char* p) const;
	void set_error(const char* text);
};
