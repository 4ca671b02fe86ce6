#pragma once
// A typed view over one dictionary that the document's cross-reference table owns.

namespace kel::pdf {

class TPdfDictionary;

class TPdfDictionaryWrapper {
public:
    TPdfDictionaryWrapper() = default;
    explicit TPdfDictionaryWrapper(TPdfDictionary* data) : FData(data) {}
    TPdfDictionaryWrapper(const TPdfDictionaryWrapper&) = delete;
    TPdfDictionaryWrapper& operator=(const TPdfDictionaryWrapper&) = delete;
    virtual ~TPdfDictionaryWrapper() = default;

    [[nodiscard]] TPdfDictionary* Data() const { return FData; }
    virtual void SetData(TPdfDictionary* value) { FData = value; }

private:
    TPdfDictionary* FData = nullptr; // not owned
};

} // namespace kel::pdf
