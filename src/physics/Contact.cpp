#include "physics/Contact.h"

namespace nox
{
namespace
{
// The static and dynamic friction of an object's collider. Objects do not carry colliders
// yet, so every body counts as having none (friction 0) until they do.
bool ColliderFrictions(const GameObject* object, float& staticFriction, float& dynamicFriction)
{
    (void)object;
    staticFriction = 0.0f;
    dynamicFriction = 0.0f;
    return false;
}
} // namespace

Contact::Contact()
    : mBodies(),
      mRelativePositions{glm::vec3(0.0f), glm::vec3(0.0f)},
      mContactBasis(1.0f),
      mContactVelocity(0.0f),
      mCorrectionFlags(0),
      mContactPoint(0.0f),
      mDesiredVelocityChange(0.0f),
      mRestitution(0.0f),
      mContactNormal(0.0f),
      mPenetration(0.0f),
      mStaticFriction(0.0f),
      mDynamicFriction(0.0f),
      mVelocityChanges{glm::vec3(0.0f), glm::vec3(0.0f)}
{
}

void Contact::SetBodyData(u32 firstID, GameObject* first, u32 secondID, GameObject* second,
                          float restitution)
{
    mBodies[0].mID = firstID;
    mBodies[0].mObject = first;
    mBodies[1].mID = secondID;
    mBodies[1].mObject = second;
    mRestitution = restitution;

    // The means start from zero: a body without a collider (or the grid) adds nothing.
    mStaticFriction = 0.0f;
    mDynamicFriction = 0.0f;
    float s = 0.0f;
    float d = 0.0f;
    if (firstID != 0 && first && ColliderFrictions(first, s, d))
    {
        mStaticFriction = s;
        mDynamicFriction = d;
    }
    if (secondID != 0 && second && ColliderFrictions(second, s, d))
    {
        mStaticFriction += s;
        mDynamicFriction += d;
    }
    mStaticFriction *= 0.5f;
    mDynamicFriction *= 0.5f;
}

Contact* ContactRegistry::Pool::Take()
{
    if (mFree.empty())
    {
        std::unique_ptr<Contact[]> page(new Contact[static_cast<size_t>(mPerPage)]);
        // Hand out a new page from its first record on.
        for (int i = mPerPage - 1; i >= 0; --i)
            mFree.push_back(&page[static_cast<size_t>(i)]);
        mPages.push_back(std::move(page));
    }
    Contact* contact = mFree.back();
    mFree.pop_back();
    return contact;
}

void ContactRegistry::Pool::Give(Contact* contact)
{
    mFree.push_back(contact);
}

ContactRegistry::ContactRegistry()
    : mContactsPerPage(512), mCount(0), mRestitution(0.0f), mPool(512), mPreviousCount(0)
{
}

ContactRegistry::~ContactRegistry()
{
    for (Contact* contact : mContacts)
        mPool.Give(contact);
    mContacts.clear();
}

void ContactRegistry::Clear()
{
    mPreviousCount = mCount;
    // Returned in reverse so that the next step hands the same records out in the same order.
    for (size_t i = mContacts.size(); i > 0; --i)
        mPool.Give(mContacts[i - 1]);
    mContacts.clear();
    mCount = 0;
}

Contact* ContactRegistry::AddContact()
{
    Contact* contact = mPool.Take();
    *contact = Contact();
    mContacts.push_back(contact);
    ++mCount;
    return contact;
}
} // namespace nox
