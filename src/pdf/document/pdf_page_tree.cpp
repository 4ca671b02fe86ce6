/*
 * Keeps a Pages node consistent as kids are added: Count is set to the length of Kids after each
 * append, and Kids or Count is created when absent. It also finds one named sub-dictionary under a
 * page's Resources.
 */
#include "document/pdf_page_tree.h"

#include "objects/pdf_containers.h"

namespace kel::pdf {

void AppendKid(TPdfDictionary& pagesNode, TPdfObject& kid)
{
    TPdfArray* kids = pagesNode.PdfArrayByName(u"Kids");
    if (kids == nullptr) {
        kids = &static_cast<TPdfArray&>(pagesNode.AddItem(u"Kids", std::make_unique<TPdfArray>(pagesNode.ObjectMgr())));
    }
    kids->AddItem(kid);
    if (TPdfNumber* count = pagesNode.PdfNumberByName(u"Count")) {
        count->SetValue(kids->ItemCount());
    } else {
        pagesNode.AddNumberItem(u"Count", kids->ItemCount());
    }
}

TPdfDictionary* PageResource(const TPdfDictionary& page, std::u16string_view name)
{
    const TPdfDictionary* resources = page.PdfDictionaryByName(u"Resources");
    return resources != nullptr ? resources->PdfDictionaryByName(name) : nullptr;
}

} // namespace kel::pdf
