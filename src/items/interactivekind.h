#pragma once
// The kinds of interactive page items by their class id (chierarchy's
// fUIType): the seven form-field kinds and the multi-state object. Every
// other class id is a plain page item.

#include "sdk/sdktypes.h"

namespace interactivekind {

constexpr ClassID kPushButton = 10001;
constexpr ClassID kCheckBox = 10002;
constexpr ClassID kRadioButton = 10003;
constexpr ClassID kTextField = 10004;
constexpr ClassID kListBox = 10005;
constexpr ClassID kComboBox = 10006;
constexpr ClassID kSignature = 10007;
constexpr ClassID kMultiState = 10008;

constexpr bool is_interactive(ClassID c) { return c >= kPushButton && c <= kMultiState; }
constexpr bool is_formfield(ClassID c) { return c >= kPushButton && c <= kSignature; }
constexpr bool is_multistate(ClassID c) { return c == kMultiState; }

}  // namespace interactivekind
