// The inline-style tokens and attributes.

#include <gtest/gtest.h>

#include "html/css_attributes.h"

TEST(CssTokens, Placeholder) { EXPECT_TRUE(CSS::Tokenizer(cstring()).tokenize().empty()); }
