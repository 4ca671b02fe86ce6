#pragma once
// The tree that page templates are built from: named rectangles with a parent and ordered children.
// A parent owns its children. Coordinates are points relative to the parent, y growing downwards.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kel::pdf {

// A rectangle in template coordinates (top-left origin); right and bottom are exclusive.
struct TPRRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TPRRect&, const TPRRect&) = default;
};

// How a child follows its parent's client area, in the platform's order of placing:
// top, bottom, left and right bands first, then the client filler.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TPRControl {
public:
    TPRControl(const TPRControl&) = delete;
    TPRControl& operator=(const TPRControl&) = delete;
    virtual ~TPRControl();

    // The class name, as error messages name a refused parent.
    [[nodiscard]] virtual std::string_view ClassName() const = 0;
    // Windowed controls (pages, panels) print after the non-windowed ones (items) of a parent.
    [[nodiscard]] virtual bool IsWindowed() const { return true; }

    [[nodiscard]] const std::u16string& Name() const { return FName; }
    void SetName(std::u16string_view name) { FName = name; }

    [[nodiscard]] int Left() const { return FBounds.Left; }
    [[nodiscard]] int Top() const { return FBounds.Top; }
    [[nodiscard]] int Width() const { return FBounds.Right - FBounds.Left; }
    [[nodiscard]] int Height() const { return FBounds.Bottom - FBounds.Top; }
    // Left, top, left + width, top + height.
    [[nodiscard]] TPRRect BoundsRect() const { return FBounds; }
    void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
    void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
    void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
    void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
    virtual void SetBounds(int left, int top, int width, int height);

    [[nodiscard]] TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);

    [[nodiscard]] TPRControl* Parent() const { return FParent; }
    [[nodiscard]] int ControlCount() const { return static_cast<int>(FControls.size()); }
    [[nodiscard]] TPRControl& Controls(int index) const;

    // Puts child into this control as its last child; this control owns it from now on. The child
    // checks the new parent first (see CheckParent) and is destroyed when it refuses.
    template <class T>
    T& InsertControl(std::unique_ptr<T> child)
    {
        T& inserted = *child;
        Insert(std::move(child));
        return inserted;
    }
    // Takes child out of this control and hands it back; nullptr when it is not a child here.
    std::unique_ptr<TPRControl> RemoveControl(TPRControl& child);

protected:
    TPRControl(int width, int height);

    // Throws when this control may not be put into newParent. Any parent is accepted here.
    virtual void CheckParent(const TPRControl& newParent) const;
    // The part of this control that aligned children share.
    [[nodiscard]] virtual TPRRect ClientArea() const;
    // Places the aligned children inside ClientArea().
    void Realign();

private:
    void Insert(std::unique_ptr<TPRControl> child);

    std::u16string FName;
    TPRRect FBounds;
    TAlign FAlign = alNone;
    TPRControl* FParent = nullptr;
    std::vector<std::unique_ptr<TPRControl>> FControls;
};

} // namespace kel::pdf
