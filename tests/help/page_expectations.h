// What the help page must hold, checked with the strict page reader: the book it was written
// from, and the help file written from the same book.
#pragma once

#include <string>

#include "tests/help/help_reader.h"
#include "tools/helpwriter/help_book.h"

// Each topic in book order with its title, paragraphs, bold text and jumps to the right
// topics, << and >> to its neighbours, the keyword index as the writer orders it, the title
// and the notice of rights.
void ExpectPageHoldsTheBook(const help::Book &book, const std::string &page);

// The page and the help file show the same topics in the same browse order, with the same
// jumps in each, and the same keywords leading to the same topics.
void ExpectPageAgreesWithFile(const std::string &page, const std::string &fileBytes, const help_reader::File &file);
