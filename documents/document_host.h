// What the documents do to the pages, and nothing else: the window program implements it
// with the equations page's file label and list and the two reference lists; the tests and
// the command-line tool implement it with plain records.
#pragma once

class DocumentHost {
public:
    // Equations page: label 202 and list 203. The list sorts its entries by text without
    // regard to case; every entry carries its record index as data.
    virtual void ShowFilePath(const char *path) = 0;
    virtual void ClearEquationList() = 0;
    virtual void AddEquationEntry(const char *text, int recordIndex) = 0;
    // Listing a file brackets its entries: Begin with how many come, then the entries, then
    // End, before any entry is selected. A host may hold the entries back until End and put
    // them into the list all at once, in the list's order.
    virtual void BeginEquationEntries(int count) = 0;
    virtual void EndEquationEntries() = 0;
    // Selects the entry whose data is recordIndex.
    virtual void SelectEquationEntry(int recordIndex) = 0;

    // Reference lists: list 241 of the variables page and list 209 of the references page;
    // the same entry text goes into both, the record index only into 209.
    virtual void ClearReferenceLists() = 0;
    virtual void AddReferenceEntry(const char *text, int recordIndex) = 0;
    // Label 240 at (4, labelTop) and list 241 at (1, listTop), 218 × listHeight; both shown
    // or both hidden.
    virtual void PlaceReferenceList(int labelTop, int listTop, int listHeight, int shown) = 0;

protected:
    ~DocumentHost() {}
};

extern DocumentHost *documentHost;
