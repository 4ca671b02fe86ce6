/*
 * Turns destinations and outline entries into PDF objects at save time. A destination builds a new
 * array from its page, type name and the operands that its type takes. Outline entries form a tree
 * linked by parent, first, last, next and prev pointers. AddChild appends to that tree, and the
 * document owns each entry. Save walks a subtree children-first, sums each entry's visible count
 * from its children, and only then writes the entry. The root overrides WriteEntry and writes just
 * First, Last and Count.
 */
#include "views/pdf_outlines.h"

#include "document/pdf_doc.h"
#include "document/pdf_xref.h"
#include "objects/pdf_containers.h"
#include "objects/pdf_errors.h"

namespace kel::pdf {

// ---- TPdfDestination ----------------------------------------------------------------------------------

TPdfDestination::TPdfDestination(TPdfDoc& doc, TPdfDictionary& page, TPdfDestinationType type)
    : FDoc(doc),
      FPage(page),
      FType(type)
{}

void TPdfDestination::SetZoom(double value)
{
    // The range is 0 to 10 inclusive at both ends.
    if (value < 0) {
        throw EPdfInvalidValue("Zoom property cannot set to under 0.");
    }
    if (value > 10) {
        throw EPdfInvalidValue("Zoom property cannot set to over 10.");
    }
    FZoom = value;
}

std::unique_ptr<TPdfArray> TPdfDestination::GetValue() const
{
    // The page dictionary comes first and the type name second; the operands that follow depend on
    // the type.
    auto array = std::make_unique<TPdfArray>(FPage.ObjectMgr());
    array->AddItem(FPage);
    array->AddItem(std::make_unique<TPdfName>(std::u16string(PdfDestinationTypeName(FType))));
    // A negative coordinate (or zoom 0) means "keep what the viewer shows", which PDF writes as null.
    auto coordinate = [&](int value) {
        if (value < 0) {
            array->AddItem(std::make_unique<TPdfNull>());
        } else {
            array->AddItem(std::make_unique<TPdfNumber>(value));
        }
    };
    // Example: dtFitR with Left 10, Bottom -1, Right 200 and Top 300 gives [page /FitR 10 null 200
    // 300]. dtXYZ with Left 0, Top -1 and the default zoom 1.0 gives [page /XYZ 0 null 1].
    switch (FType) {
    case dtXYZ:
        coordinate(Left());
        coordinate(Top());
        // The comparison is exact. SetZoom accepts 0, and that value is written as null.
        if (FZoom == 0) {
            array->AddItem(std::make_unique<TPdfNull>());
        } else {
            array->AddItem(std::make_unique<TPdfReal>(FZoom));
        }
        break;
    case dtFitH:
    case dtFitBH: coordinate(Top()); break;
    case dtFitV:
    case dtFitBV: coordinate(Left()); break;
    case dtFitR:
        coordinate(Left());
        coordinate(Bottom());
        coordinate(Right());
        coordinate(Top());
        break;
    // Fit and FitB take no operands after the name.
    case dtFit:
    case dtFitB: break;
    }
    return array;
}

// ---- TPdfOutlineEntry ---------------------------------------------------------------------------------

TPdfOutlineEntry::TPdfOutlineEntry(TPdfDoc& doc, TPdfDictionary& data, TPdfOutlineEntry* parent)
    : TPdfDictionaryWrapper(&data),
      FDoc(doc),
      FParent(parent)
{}

TPdfOutlineEntry& TPdfOutlineEntry::CreateEntry(TPdfOutlineEntry* parent)
{
    if (parent == nullptr) {
        throw EPdfError("CreateEntry --invalid parent.");
    }
    return parent->AddChild();
}

TPdfOutlineEntry& TPdfOutlineEntry::AddChild()
{
    TPdfXref* xref = FDoc.Xref();
    // A document without an xref gives the same message as a null parent.
    if (xref == nullptr) {
        throw EPdfError("CreateEntry --invalid parent.");
    }
    // The new dictionary is registered with the xref, and the new entry is a view onto it.
    auto& data = xref->Add(std::make_unique<TPdfDictionary>(xref));
    // The constructor is protected; entries are made only here and owned by the document.
    std::unique_ptr<TPdfOutlineEntry> made(new TPdfOutlineEntry(FDoc, data, this));
    // Ownership goes to the document, and the returned reference is what gets linked into the
    // tree.
    TPdfOutlineEntry& child = FDoc.AdoptOutlineEntry(std::move(made));
    // The child is linked after the current last child, so siblings keep their creation order. The
    // first child also becomes FFirst.
    child.FPrev = FLast;
    if (FLast != nullptr) {
        FLast->FNext = &child;
    } else {
        FFirst = &child;
    }
    FLast = &child;
    return child;
}

// This reads each child's FVisibleDescendants, so it is correct only after those children were
// handled earlier in the same Save. Example: an open child with 2 visible descendants and a closed
// child with 5 give (1 + 2) + 1 = 4.
int TPdfOutlineEntry::VisibleDescendants() const
{
    int count = 0;
    for (const TPdfOutlineEntry* child = FFirst; child != nullptr; child = child->FNext) {
        count += 1 + (child->FOpened ? child->FVisibleDescendants : 0);
    }
    return count;
}

namespace {

// A null target removes the key, so a link left from an earlier save does not stay in the
// dictionary.
void SetLink(TPdfDictionary& data, std::u16string_view key, const TPdfOutlineEntry* target)
{
    if (target != nullptr) {
        data.AddItem(key, *target->Data());
    } else {
        data.RemoveItem(key);
    }
}

} // namespace

void TPdfOutlineEntry::Save()
{
    // Children before parents (post-order), walked through the links rather than the call stack, so
    // any depth saves; each entry's count is then summed from its children's counts in linear time.
    TPdfOutlineEntry* entry = this;
    // The walk starts at the deepest first descendant, which is the first entry in post-order.
    while (entry->FFirst != nullptr) {
        entry = entry->FFirst;
    }
    for (;;) {
        entry->FVisibleDescendants = entry->VisibleDescendants();
        entry->WriteEntry();
        // The walk stops at the entry it started from, so the siblings and parent of that entry
        // are left untouched.
        if (entry == this) {
            break;
        }
        // After an entry is written, the walk moves to its next sibling's deepest first
        // descendant. With no next sibling it moves to the parent, whose children are then all
        // done.
        if (entry->FNext != nullptr) {
            entry = entry->FNext;
            while (entry->FFirst != nullptr) {
                entry = entry->FFirst;
            }
        } else {
            entry = entry->FParent;
        }
    }
}

void TPdfOutlineEntry::WriteEntry()
{
    TPdfDictionary& data = *Data();
    data.AddItem(u"Title", std::make_unique<TPdfText>(FTitle));
    if (FDest != nullptr) {
        // A new direct array is built on each save and replaces the previous Dest.
        data.AddItem(u"Dest", FDest->GetValue());
    } else {
        data.RemoveItem(u"Dest");
    }
    SetLink(data, u"Parent", FParent);
    SetLink(data, u"Prev", FPrev);
    SetLink(data, u"Next", FNext);
    SetLink(data, u"First", FFirst);
    SetLink(data, u"Last", FLast);
    if (FFirst != nullptr) {
        // Open entries count what they show; a closed one, negated, what it would show when opened.
        data.AddNumberItem(u"Count", FOpened ? FVisibleDescendants : -FVisibleDescendants);
    } else {
        data.RemoveItem(u"Count");
    }
}

// The root writes no Title, Dest or sibling links. It always writes Count, even 0, and it is never
// negated by FOpened.
void TPdfOutlineRoot::WriteEntry()
{
    TPdfDictionary& data = *Data();
    SetLink(data, u"First", First());
    SetLink(data, u"Last", Last());
    data.AddNumberItem(u"Count", VisibleDescendants());
}

} // namespace kel::pdf
