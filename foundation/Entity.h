#pragma once
// CEntity: everything a document holds.  Each entity has an id that no other entity of the running
// program has, an integer type code (EntityTypes.h) and a name.  Every constructor, the copy
// constructor too, takes a new id from NextEntityId; a copy keeps the name of its source.  Concrete
// classes set their type and a default name in their default and value constructors.  Loading
// overwrites id, type and name with the stored ones; the document then raises NextEntityId past the
// loaded ids.

#include "platform/Archive.h"
#include "platform/Object.h"
#include "platform/String.h"

class CObList;

// The id the next entity gets; 1 when the program starts.
extern int NextEntityId;

class CEntity : public CObject {
    DECLARE_SERIAL(CEntity)
public:
    CEntity();
    CEntity(const CEntity& other);
    // An entity is never assigned: that would give two entities one id.
    CEntity& operator=(const CEntity&) = delete;
    ~CEntity() override = default;

    int GetId() const { return m_nId; }
    int GetType() const { return m_nType; }
    CString& GetName() { return m_strName; }
    const CString& GetName() const { return m_strName; }
    void SetType(int type) { m_nType = type; }
    // Copies the text; no text gives the empty name.
    void SetName(const char* name) { m_strName = name; }
    // name := the default name of the type, whose counter then moves on.
    void AssignDefaultName();

    // The first entity of the list with this id whose type lies in the category (EntityCategory;
    // CAT_ANY for any type).  Entities with the id but another type are passed over.  Null when none.
    static CEntity* FindInList(const CObList& list, int id, int category);

    virtual void Scale(double factor);
    void Serialize(CArchive& ar) override;

protected:
    int m_nId;
    int m_nType = 0;
    CString m_strName;
};
