// What each output kind makes of a snapshot: its clipboard text and its printed pages. One
// table of them, in page_snapshot.cpp, serves both WriteClipboardText and PrintSnapshot.
#pragma once

#include "output/page_snapshot.h"

void CopyVariables(const PageSnapshot &s, TextSink &out);
void CopyEquationList(const PageSnapshot &s, TextSink &out);
void CopyEditor(const PageSnapshot &s, TextSink &out);
void CopyGraph(const PageSnapshot &s, TextSink &out);
void CopyReferences(const PageSnapshot &s, TextSink &out);

void PrintVariables(const PageSnapshot &s, PrintCanvas &canvas);
void PrintEquationList(const PageSnapshot &s, PrintCanvas &canvas);
void PrintEditor(const PageSnapshot &s, PrintCanvas &canvas);
void PrintGraph(const PageSnapshot &s, PrintCanvas &canvas);
void PrintReferences(const PageSnapshot &s, PrintCanvas &canvas);
