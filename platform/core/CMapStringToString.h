#pragma once
// The named maps of the class library. None of them owns the objects or pointers it holds.
// CMapStringToString and CMapStringToOb serialize as a count and the key/value pairs.

#include "platform/core/CMap.h"

#define QVX_NAMED_MAP_TYPES(key_type, arg_key_type, value_type)                                    \
    using BASE_KEY = key_type;                                                                     \
    using BASE_ARG_KEY = arg_key_type;                                                             \
    using BASE_VALUE = value_type;

class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
    DECLARE_SERIAL(CMapStringToString)
public:
    QVX_NAMED_MAP_TYPES(CString, LPCTSTR, CString)
};

class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    QVX_NAMED_MAP_TYPES(CString, LPCTSTR, void*)
};

class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
    DECLARE_SERIAL(CMapStringToOb)
public:
    QVX_NAMED_MAP_TYPES(CString, LPCTSTR, CObject*)
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    QVX_NAMED_MAP_TYPES(void*, void*, void*)
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    QVX_NAMED_MAP_TYPES(WORD, WORD, void*)
};
