// Contacts between two bodies and the per-step list that holds them.
//
// The pair tests take records from the registry and fill point, normal and penetration,
// then the body data. A contact's normal points from its second body toward its first,
// its penetration is positive while the bodies overlap, and its relative velocity is the
// first body's minus the second body's. A contact against the hex grid has no second body
// (an empty handle). Contacts live until the registry is cleared at the next physics step.
#pragma once

#include "objects/GameObjectHandle.h"
#include "platform/Types.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace nox
{
class GameObject;

class Contact
{
public:
    // Everything zero except the contact basis, which is the identity.
    Contact();

    // Stores both handles and the restitution, and the mean frictions of the two colliders
    // (a missing collider counts as friction 0).
    void SetBodyData(u32 firstID, GameObject* first, u32 secondID, GameObject* second,
                     float restitution);

    GameObjectHandle mBodies[2];
    glm::vec3 mRelativePositions[2];
    glm::mat3 mContactBasis;
    glm::vec3 mContactVelocity;
    u32 mCorrectionFlags;
    glm::vec3 mContactPoint;
    float mDesiredVelocityChange;
    float mRestitution;
    glm::vec3 mContactNormal;
    float mPenetration;
    float mStaticFriction;
    float mDynamicFriction;
    glm::vec3 mVelocityChanges[2];
};

// The contacts of the current physics step, in the order the pair tests added them (the
// resolver's tie-break order). Records come from a paged pool and all go back at Clear,
// so once the pool has grown a step allocates no contact from the heap.
class ContactRegistry
{
public:
    ContactRegistry();
    ~ContactRegistry();

    ContactRegistry(const ContactRegistry&) = delete;
    ContactRegistry& operator=(const ContactRegistry&) = delete;

    // Remembers the count as the previous count and returns every contact to the pool.
    void Clear();

    // A fresh record (as a default-constructed contact) appended to the list. Never null
    // unless the pool cannot grow.
    Contact* AddContact();

    int GetCount() const { return mCount; }
    int GetPreviousCount() const { return mPreviousCount; }
    float GetRestitution() const { return mRestitution; }
    int GetContactsPerPage() const { return mContactsPerPage; }

    // The contact list in insertion order.
    const std::vector<Contact*>& GetContacts() const { return mContacts; }
    Contact* GetContact(int index) const { return mContacts[static_cast<size_t>(index)]; }

private:
    // Pages of fixed-size record arrays; records never move, so list pointers stay valid.
    class Pool
    {
    public:
        explicit Pool(int perPage) : mPerPage(perPage) {}
        Contact* Take();
        void Give(Contact* contact);
        size_t GetPageCount() const { return mPages.size(); }

    private:
        int mPerPage;
        std::vector<std::unique_ptr<Contact[]>> mPages;
        std::vector<Contact*> mFree;
    };

    int mContactsPerPage;
    std::vector<Contact*> mContacts;
    int mCount;
    float mRestitution;
    Pool mPool;
    int mPreviousCount;
};
} // namespace nox
