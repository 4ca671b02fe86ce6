#pragma once
// Destinations and the outline tree. Both are views that the document owns; their dictionaries and
// arrays are filled when the document is saved.

#include "views/pdf_dictionary_wrapper.h"
#include "views/pdf_enums.h"

#include <memory>
#include <string>
#include <string_view>

namespace kel::pdf {

class TPdfArray;
class TPdfDictionary;
class TPdfDoc;

class TPdfDestination {
public:
    // A destination on the given page (an indirect page dictionary).
    TPdfDestination(TPdfDoc& doc, TPdfDictionary& page, TPdfDestinationType type);
    TPdfDestination(const TPdfDestination&) = delete;
    TPdfDestination& operator=(const TPdfDestination&) = delete;

    [[nodiscard]] TPdfDestinationType DestinationType() const { return FType; }
    void SetDestinationType(TPdfDestinationType value) { FType = value; }
    // Coordinates in PDF points; a negative value is written as null (the viewer keeps its own).
    [[nodiscard]] int Left() const { return FValues[0]; }
    void SetLeft(int value) { FValues[0] = value; }
    [[nodiscard]] int Top() const { return FValues[1]; }
    void SetTop(int value) { FValues[1] = value; }
    [[nodiscard]] int Right() const { return FValues[2]; }
    void SetRight(int value) { FValues[2] = value; }
    [[nodiscard]] int Bottom() const { return FValues[3]; }
    void SetBottom(int value) { FValues[3] = value; }
    // 0 to 10: "Zoom property cannot set to under 0." / "Zoom property cannot set to over 10."
    // (EPdfInvalidValue). 0 is written as null (keep the current zoom).
    [[nodiscard]] double Zoom() const { return FZoom; }
    void SetZoom(double value);
    [[nodiscard]] TPdfDictionary& Page() const { return FPage; }
    [[nodiscard]] TPdfDoc& Doc() const { return FDoc; }

    // [page-reference /Type operands...], a new direct array.
    [[nodiscard]] std::unique_ptr<TPdfArray> GetValue() const;

private:
    TPdfDoc& FDoc;
    TPdfDictionary& FPage;
    TPdfDestinationType FType;
    int FValues[4] = {-1, -1, -1, -1};
    double FZoom = 1.0;
};

class TPdfOutlineEntry : public TPdfDictionaryWrapper {
public:
    // Creates a child of parent: EPdfError "CreateEntry --invalid parent." when parent is null.
    static TPdfOutlineEntry& CreateEntry(TPdfOutlineEntry* parent);
    // Appends a new last child (its dictionary registered with the document).
    TPdfOutlineEntry& AddChild();

    [[nodiscard]] TPdfOutlineEntry* Parent() const { return FParent; }
    [[nodiscard]] TPdfOutlineEntry* First() const { return FFirst; }
    [[nodiscard]] TPdfOutlineEntry* Last() const { return FLast; }
    [[nodiscard]] TPdfOutlineEntry* Next() const { return FNext; }
    [[nodiscard]] TPdfOutlineEntry* Prev() const { return FPrev; }
    [[nodiscard]] TPdfDoc& Doc() const { return FDoc; }

    [[nodiscard]] const std::u16string& Title() const { return FTitle; }
    void SetTitle(std::u16string_view value) { FTitle = value; }
    [[nodiscard]] TPdfDestination* Dest() const { return FDest; }
    void SetDest(TPdfDestination* value) { FDest = value; }
    [[nodiscard]] bool Opened() const { return FOpened; }
    void SetOpened(bool value) { FOpened = value; }

    // Writes Title, Dest, Parent, Prev, Next, First, Last and Count into the dictionaries of this
    // entry and its descendants, at any depth and in time linear in their number.
    void Save();

protected:
    TPdfOutlineEntry(TPdfDoc& doc, TPdfDictionary& data, TPdfOutlineEntry* parent);
    // Open descendants as PDF counts them, from the children's counts of the save in progress.
    [[nodiscard]] int VisibleDescendants() const;
    // Writes this entry's own dictionary; its children are already saved.
    virtual void WriteEntry();

private:
    TPdfDoc& FDoc;
    TPdfOutlineEntry* FParent;
    TPdfOutlineEntry* FFirst = nullptr;
    TPdfOutlineEntry* FLast = nullptr;
    TPdfOutlineEntry* FNext = nullptr;
    TPdfOutlineEntry* FPrev = nullptr;
    std::u16string FTitle;
    TPdfDestination* FDest = nullptr;
    bool FOpened = false;
    int FVisibleDescendants = 0; // set by Save, children before parents
};

// The root of the tree: Type /Outlines, First, Last and Count.
class TPdfOutlineRoot final : public TPdfOutlineEntry {
public:
    TPdfOutlineRoot(TPdfDoc& doc, TPdfDictionary& data) : TPdfOutlineEntry(doc, data, nullptr) {}

protected:
    void WriteEntry() override;
};

} // namespace kel::pdf
