#pragma once
// kit_annot.h: actions and annotations of the output document
// (PDF_create_action, PDF_create_annotation) and form fields
// (PDF_create_field).
//
// An action is an indirect dictionary of the document, named by a handle
// (from 0, per document) and shared by every annotation that activates it.
// Kinds: URI (option url), GoTo (destination={page type ...}: a page of this
// document) and GoToR (filename, destination: a page of another PDF file).
// A GoTo names its page by number; the page may not exist yet when the
// action is made, so the reference is resolved when the document is
// written. A page that the document never got leaves the annotations of that
// action without an action (inert rectangles) rather than failing the file.
//
// An annotation is made on the open page (not inside a template) and written
// into the page's /Annots when the page ends. Its rectangle is given either
// in PDF's default space or, with usercoordinates, in the current user space
// (transformations and topdown included): the four corners are mapped and
// their bounding box taken, so a rotated rectangle becomes the upright box
// around it. Each kind of annotation has one builder for its own entries
// (the table in kit_annot.cpp); the entries every kind shares (rectangle,
// flags, border, colour, contents, name) are written by the common part.
//
// A form field is a text field whose widget is an annotation of the open
// page: entered in the document's /AcroForm /Fields, its text shown in a
// simple-encoded standard font (not embedded, WinAnsiEncoding) named in the
// form's /DR and the field's /DA, so viewers can show what is typed. Each
// widget carries its own appearance stream (background, border). The page's
// /Annots lists fields with a tab order first, by that order, then the
// other annotations as they were made.
//
// Ownership: the document owns its annotation store; the QPDF objects live in
// the document's object tree. Failure: kit_failure (kErrOptionValue,
// kErrParameter, kErrHandle, kErrScope); a failed call adds nothing.

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <string>
#include <vector>

class QPDF;

namespace pdfkit {

class optlist;

class annotstore {
public:
	// A new action of type (URI, GoTo, GoToR; case-insensitive); answers its
	// handle.
	int create_action(QPDF& pdf, const std::string& type, const optlist& opts);
	// A new annotation of type (Link, Text) on the page being built; rect is
	// { llx, lly, urx, ury } in default space. richtext (not owned; null
	// for none): the text of the flow named by createrichtext, which
	// becomes a Text annotation's /RC and /Contents.
	void create_annotation(QPDF& pdf, const double rect[4], const std::string& type, const optlist& opts,
			const std::u32string* richtext = nullptr);
	// The annotation of the page being built whose /NM is nm (the first
	// made); uninitialised when there is none.
	QPDFObjectHandle page_annotation(const std::string& nm) const;
	// A new form field of type (textfield) with one widget on the page being
	// built. basefont is the standard font whose name the field's text uses
	// (Helvetica when it is none of the standard Latin fonts). A name made
	// before adds a widget to that field.
	void create_field(QPDF& pdf, const double rect[4], const std::string& fieldname, const std::string& type,
			const std::string& basefont, const optlist& opts);
	// The page's annotations go into page's /Annots (page is indirect).
	void end_page(QPDFObjectHandle page);
	// Resolves the page references of the GoTo actions against the
	// document's pages.
	void finish(QPDF& pdf);

	// For the builders of annotation kinds: the option action={activate=N
	// ...} becomes the annotation's /A (several handles a chain through
	// /Next). annot must be indirect.
	void attach_actions(QPDFObjectHandle annot, const optlist& opts);

private:
	struct action {
		QPDFObjectHandle dict;
		QPDFObjectHandle dest;  // GoTo: the destination array whose page is resolved
		int page = 0;           // GoTo: the page number (from 1)
		std::vector<QPDFObjectHandle> users;  // GoTo: annotations activating it
	};
	action& get_action(int handle);

	// The document's /AcroForm, made with the first field.
	QPDFObjectHandle acroform(QPDF& pdf);
	// The simple-encoded font of the fields' text, once per document, entered
	// in the form's resources; resname is its resource name.
	QPDFObjectHandle field_font(QPDF& pdf, const std::string& base, std::string& resname);

	static constexpr long kNoTabOrder = 0x7fffffff;
	struct page_annot {
		QPDFObjectHandle dict;
		long taborder = kNoTabOrder;
	};
	struct field {
		QPDFObjectHandle dict;  // the field (its widget while it has one)
		int index = 0;          // in /AcroForm /Fields
	};

	std::vector<action> fActions;
	std::vector<page_annot> fPageAnnots;  // annotations of the open page
	QPDFObjectHandle fAcroForm;
	std::map<std::string, field> fFields;
	std::map<std::string, QPDFObjectHandle> fFieldFonts;  // by resource name
};

}  // namespace pdfkit
