/*
 * Fills the database with one consistent set of records that the shots then refer to by card,
 * goods code and visit number. Definitions come first and the records naming them follow: goods
 * name a category, members a level or scheme, and lines a visit and goods code. Changing a code or
 * name here means changing it wherever it is repeated.
 */
#include "samples.h"

#include "fixture.h"

namespace samples {

void fill()
{
    // The ranges meet without overlap, 100 to 499 and then 500 upwards. The members below agree
    // with them: 236 points with the silver level, 820 with the gold.
    fx::addLevel({.code = "002", .name = "银卡会员", .service = 0.9, .product = 0.95, .low = 100, .high = 499, .initial = 500});
    fx::addLevel({.code = "003", .name = "金卡会员", .service = 0.8, .product = 0.9, .low = 500, .high = 99999, .initial = 1000});
    // Each kind fills different fields. With factor 1.1 a payment of 1000 becomes 1100, as the
    // name promises; the next scheme uses a step and a cash amount, the last a unit price.
    fx::addScheme({.code = "002", .name = "充一千送一百", .kind = 1, .factor = 1.1});
    fx::addScheme({.code = "003", .name = "消费满千返五十", .kind = 2, .step = 1000, .cash = 50});
    fx::addScheme({.code = "004", .name = "护理十次卡", .kind = 3, .unitPrice = 880});
    fx::addCategory("护理产品", "002");
    fx::addCategory("美发用品", "003");
    fx::addGoods({.code = "S001", .name = "洗剪吹", .price = 38, .commission = 10, .commissionKind = 1});
    fx::addGoods({.code = "S002", .name = "烫发", .price = 268, .commission = 30, .commissionKind = 2});
    // Left without a commission on purpose: the xzxfspForm shot adds this item and relies on no
    // commission window opening.
    fx::addGoods({.code = "S003", .name = "面部护理", .price = 128});
    fx::addGoods({.code = "P001", .name = "洗发水", .price = 68, .cost = 35, .unit = "瓶", .stock = 24, .lowest = 0.9, .category = "美发用品"});
    fx::addGoods({.code = "P002", .name = "护手霜", .price = 45.5, .cost = 20, .unit = "支", .stock = 12, .category = "护理产品"});
    fx::addCountCardService("护理十次卡", "面部护理", 10);
    fx::addEmployee("王丽", "发型师");
    fx::addEmployee("陈刚", "美容师");
    fx::addEmployee("赵敏", "助理");
    fx::addMember({.card = "0012", .name = "李晓红", .level = "银卡会员", .balance = 1280.5, .points = 236, .sex = "女", .total = 3560, .visits = 18});
    fx::addMember({.card = "0015", .name = "周建国", .level = "金卡会员", .balance = 300, .points = 820, .sex = "男", .total = 8800, .visits = 40});
    // For this count card the balance is uses, not money: 10 bought less 3 visits leaves 7.
    fx::addMember({.card = "0020", .name = "孙美玲", .scheme = "护理十次卡", .balance = 7, .sex = "女", .total = 3, .visits = 3});
    fx::openVisit({.no = "20261220001", .card = "0012", .name = "李晓红", .sex = "女", .level = "银卡会员", .scheme = "不优惠", .time = "2026-12-20 09:30:00"});
    fx::openVisit({.no = "20261220002", .card = "", .name = "顾客20002", .sex = "男", .time = "2026-12-20 10:10:00"});
    fx::openVisit({.no = "20261220003", .card = "0015", .name = "周建国", .sex = "男", .level = "金卡会员", .scheme = "不优惠", .time = "2026-12-20 10:40:00"});
    // Rates follow the visitor's level: silver pays 0.9 on the service and 0.95 on the product,
    // gold 0.8 on the service.
    fx::addLine({.visit = "20261220001", .goods = "S001", .name = "洗剪吹", .price = 38, .qty = 1, .rate = 0.9, .mark = 1});
    fx::addLine({.visit = "20261220001", .goods = "P001", .name = "洗发水", .category = "美发用品", .price = 68, .qty = 2, .rate = 0.95, .mark = 2});
    fx::addLine({.visit = "20261220003", .goods = "S002", .name = "烫发", .price = 268, .qty = 1, .rate = 0.8, .mark = 3});
}

} // namespace samples
