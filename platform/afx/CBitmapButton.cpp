/*
 * Loads a button's normal and selected images and copies the fitting one to the button's DC,
 * unscaled, at the item's top left corner.
 */
#include "afx/CBitmapButton.h"

#include "afx/CDC.h"

BOOL CBitmapButton::LoadBitmaps(LPCWSTR lpszBitmapResource, LPCWSTR lpszBitmapResourceSel) {
  // CBitmap::LoadBitmap attaches its handle, and Attach refuses while one is held, so the old
  // images must go first.
  m_bitmap.DeleteObject();
  m_bitmapSel.DeleteObject();
  if (lpszBitmapResource == nullptr || !m_bitmap.LoadBitmap(lpszBitmapResource)) return FALSE;
  if (lpszBitmapResourceSel != nullptr) m_bitmapSel.LoadBitmap(lpszBitmapResourceSel);
  return TRUE;
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct == nullptr) return;
  const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  CBitmap& image = selected && m_bitmapSel.m_hObject != nullptr ? m_bitmapSel : m_bitmap;
  if (image.m_hObject == nullptr) return;
  BITMAP size{};
  image.GetBitmap(&size);
  CDC memory;
  CDC target;
  target.Attach(lpDrawItemStruct->hDC);
  if (memory.CreateCompatibleDC(&target)) {
    CBitmap* old = memory.SelectObject(&image);
    target.BitBlt(lpDrawItemStruct->rcItem.left, lpDrawItemStruct->rcItem.top, size.bmWidth, size.bmHeight, &memory,
                  0, 0, SRCCOPY);
    // Takes the image out of the memory DC before that DC is deleted.
    memory.SelectObject(old);
  }
  target.Detach();
}
